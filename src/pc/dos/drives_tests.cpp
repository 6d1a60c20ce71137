/*
 * Checks the drive table and the parsing of drive prefixes without touching the host's file
 * system: the folders mounted here are just strings and need not exist.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pc/dos/drives.h"

namespace pc::dos {
namespace {

// Folds a missing drive into the word "none", so that one comparison covers both outcomes.
std::string root_of(const Drives& drives, char letter) {
    const Drives::Drive* drive = drives.find(letter);
    return drive == nullptr ? "none" : drive->root;
}

TEST(Drives, CIsTheHostRootAndTheCurrentDrive) {
    const Drives drives;
    EXPECT_EQ(drives.current(), 'C');
    EXPECT_EQ(root_of(drives, 'C'), "/");
    EXPECT_TRUE(drives.find('c')->current_is_working_directory);
    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so they catch a range check that is off
    // by one.
    for (char letter : {'A', 'D', 'z', '@', '[', '1', ':'}) {
        EXPECT_EQ(root_of(drives, letter), "none") << letter;
    }
}

TEST(Drives, AMountedFolderIsFoundByEitherCaseAndReplacedByTheNext) {
    Drives drives;
    drives.mount('d', "/pictures/one");
    EXPECT_EQ(root_of(drives, 'D'), "/pictures/one");
    EXPECT_EQ(root_of(drives, 'd'), "/pictures/one");
    EXPECT_FALSE(drives.find('D')->current_is_working_directory);
    drives.mount('D', "/pictures/two");
    EXPECT_EQ(root_of(drives, 'd'), "/pictures/two");
    EXPECT_EQ(root_of(drives, 'E'), "none");
    EXPECT_EQ(drives.current(), 'C');
}

TEST(Drives, APathNamesItsDriveByItsFirstTwoCharacters) {
    const struct {
        const char* path;
        std::optional<char> letter;
    } cases[] = {
        {"D:\\", 'D'}, {"d:x.tga", 'D'}, {"C:", 'C'},  {"z:/", 'Z'},  {"\\POV", {}},  {"pics", {}},
        {"", {}},      {"D", {}},        {"1:\\", {}}, {"ab:\\", {}}, {"\\D:\\", {}}, {":\\", {}},
    };
    // The colon must be the second character: "ab:\" has it third, and ":\" has no letter before
    // it.
    for (const auto& c : cases) {
        EXPECT_EQ(drive_letter(c.path), c.letter) << c.path;
    }
}

}  // namespace
}  // namespace pc::dos
