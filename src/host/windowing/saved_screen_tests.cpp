/*
 * Checks the saved screen's folder, name and file against a real scratch directory, so that
 * user-dirs.dirs is read and pictures are written as in a run. The tests are independent of one
 * another; the one on the name changes the process's time zone and puts it back before it ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "host/common/host_failure.h"
#include "host/windowing/saved_screen.h"
#include "scratch_dir.h"
#include "whole_file.h"

namespace host {
namespace {

using testing_support::ScratchDir;
using testing_support::slurp;

// XDG_PICTURES_DIR as xdg-user-dirs writes it, in XDG_CONFIG_HOME or
// ~/.config; ~/Pictures where it says nothing usable.
TEST(SavedScreen, PicturesFolder) {
    ScratchDir dir;
    const std::string home = dir.typed();
    std::filesystem::create_directories(dir.path() / ".config");
    std::filesystem::create_directories(dir.path() / "config");
    EXPECT_EQ(pictures_folder(home, nullptr), dir.path() / "Pictures");  // no user-dirs.dirs

    // Each `line` follows an XDG_DESKTOP_DIR line, so the key must be found past the first line. A
    // line with # before the key does not start with it and counts as not set.
    const struct {
        std::string line;
        std::filesystem::path folder;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", dir.path() / "Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/shots\"", "/srv/shots"},
        {"# XDG_PICTURES_DIR=\"/srv/shots\"", dir.path() / "Pictures"},
        {"XDG_PICTURES_DIR=\"relative\"", dir.path() / "Pictures"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"", dir.path() / "Pictures"},
    };
    for (const auto& c : cases) {
        // The unnamed stream empties the file on opening and closes it at the end of the
        // statement, so the lines are on disk before pictures_folder reads them.
        std::ofstream(dir.path() / ".config/user-dirs.dirs")
            << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            << c.line << "\n";
        EXPECT_EQ(pictures_folder(home, nullptr), c.folder) << c.line;
        // An empty XDG_CONFIG_HOME counts as none, so .config under the home is read again.
        EXPECT_EQ(pictures_folder(home, ""), c.folder) << c.line;
    }
    // The last case's file is still in .config, so finding Fotos shows that the folder given is
    // read instead.
    std::ofstream(dir.path() / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    EXPECT_EQ(pictures_folder(home, (dir.path() / "config").c_str()), dir.path() / "Fotos");
}

TEST(SavedScreen, NameSaysTheLocalTime) {
    const char* zone = std::getenv("TZ");
    // Copied, since setenv may invalidate the pointer getenv returned.
    const std::optional<std::string> was = zone ? std::optional<std::string>(zone) : std::nullopt;
    ::setenv("TZ", "CET-1", 1);  // a POSIX zone: one hour east, no zoneinfo needed
    ::tzset();
    // This time is 03:04:05 UTC on 2 January 2026, so 04:04:05 in the zone set above. EXPECT
    // rather than ASSERT, so that the zone is put back even when the name is wrong.
    EXPECT_EQ(saved_screen_name(1'767'323'045), "velmoq-20260102-040405.png");
    // A variable that was not set is removed again rather than left empty.
    was ? ::setenv("TZ", was->c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
}

// The folder is made when missing; a name taken gets a number, and no file
// is replaced.
TEST(SavedScreen, NewFilesOnly) {
    ScratchDir dir;
    const std::filesystem::path folder = dir.path() / "made/here";
    EXPECT_EQ(write_new_file(folder, "velmoq-1.png", "one"), folder / "velmoq-1.png");
    // The number goes after the whole stem, so the name's own -1 stays as it is.
    EXPECT_EQ(write_new_file(folder, "velmoq-1.png", "two"), folder / "velmoq-1-2.png");
    EXPECT_EQ(write_new_file(folder, "velmoq-1.png", "three"), folder / "velmoq-1-3.png");
    EXPECT_EQ(slurp(folder / "velmoq-1.png"), "one");
    EXPECT_EQ(slurp(folder / "velmoq-1-2.png"), "two");
    EXPECT_EQ(slurp(folder / "velmoq-1-3.png"), "three");

    // A dangling link in the way is not followed.
    std::filesystem::create_symlink(dir.path() / "elsewhere", folder / "velmoq-2.png");
    // With O_EXCL a link counts as a name taken even when its target does not exist.
    EXPECT_EQ(write_new_file(folder, "velmoq-2.png", "x"), folder / "velmoq-2-2.png");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere"));

    // A plain file stands where the folder should be, so no folder can be made there.
    dir.write("file", "");
    EXPECT_THROW(write_new_file(dir.path() / "file", "a.png", "x"), HostFailure);
}

}  // namespace
}  // namespace host
