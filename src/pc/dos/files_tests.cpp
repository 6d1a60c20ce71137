/*
 * Runs FileSearch and open_file on real files in a scratch directory made for each test. Helpers
 * reduce a search to its list of 8.3 names, and an open to the file's content or "error N", so
 * many tests are tables of plain values. These helpers make a new Listings for each call, so no
 * directory listing carries over from one to the next. Tests of a directory that changes, or of
 * the hook run before an open, keep one Listings of their own across the steps.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/dos/files.h"

namespace pc::dos {
namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// A fresh scratch directory for each test, removed after it.
class DosFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable string. root_ is set only once
        // the directory exists.
        std::string name = (fs::temp_directory_path() / "velmoq-dos-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        root_ = name;
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // An empty name gives the directory with a separator at its end, which open_file takes as a
    // path without a last part.
    fs::path path(const std::string& name) const { return root_ / name; }
    // The DOS path of a name in the scratch directory, with '/' separators.
    std::string dos(const std::string& name) const { return path(name).string(); }

    void write(const std::string& name, const std::string& content = "x") const {
        // The stream is a temporary, closed at the end of this statement, so the content can be
        // read as soon as write returns. A file already there is emptied first and keeps its
        // directory entry.
        std::ofstream(path(name), std::ios::binary) << content;
    }
    void make_fifo(const std::string& name) const {
        ASSERT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
    }

    fs::path root_;
};

std::string read_all(FileHandle& handle) {
    std::string content;
    // Small on purpose of looping: the nine bytes of "read only" arrive as 7, then 2, then 0 for
    // the end.
    BYTE block[7];
    long count;
    while ((count = handle.read(block, sizeof block)) > 0) {
        content.append(reinterpret_cast<const char*>(block), static_cast<std::size_t>(count));
    }
    // The loop ends on 0 or on -1; only 0 is the end of the file, so a failed read is not taken
    // for a short file.
    EXPECT_EQ(count, 0);
    return content;
}

// Every file a search finds, with only C: or with `drives`.
std::vector<FoundFile> find_files(std::string_view pattern, const Drives& drives = Drives()) {
    Listings listings;
    FileSearch search(drives, listings, pattern);
    std::vector<FoundFile> found;
    while (std::optional<FoundFile> file = search.next()) {
        found.push_back(*file);
    }
    return found;
}

// The 8.3 names a search finds.
Names names_of(std::string_view pattern, const Drives& drives = Drives()) {
    Names names;
    for (const FoundFile& found : find_files(pattern, drives)) {
        names.push_back(found.short_name);
    }
    return names;
}

// The content of the file a DOS path opens, or why it did not open.
std::string content_of(std::string_view dos_path, const Drives& drives = Drives()) {
    Listings listings;
    OpenResult result = open_file(drives, listings, dos_path);
    // A failed open becomes text in the form error_of builds, so one table column can hold either
    // a content or an expected errno.
    if (!result.handle) {
        return "error " + std::to_string(result.error);
    }
    EXPECT_EQ(result.error, 0);
    return read_all(*result.handle);
}

std::string error_of(int error) {
    return "error " + std::to_string(error);
}

std::string with_backslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Changes the current directory for one test and changes it back.
class CurrentDirectory {
  public:
    // The working directory belongs to the whole process. The old one is saved before the change,
    // and restored when the test body ends, before TearDown removes the directory the process
    // would otherwise still be in.
    explicit CurrentDirectory(const fs::path& path) : previous_(fs::current_path()) {
        fs::current_path(path);
    }
    ~CurrentDirectory() { fs::current_path(previous_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

  private:
    fs::path previous_;
};

TEST_F(DosFiles, MatchesWildcardsAgainst83NamesIgnoringCase) {
    // Aliases follow the order of the real names, where capitals sort before small letters:
    // PIC.tga comes first and keeps PIC.TGA, while pic.TGA comes last and must become PIC~1.TGA.
    for (const char* name :
         {"PIC.tga", "a.tg", "b.tgax", "c.bmp", "notga", "other.tga", "pic.TGA"}) {
        write(name);
    }
    // b.tgax shows as B~1.TGA, so *.tga finds it, as on DOS.
    EXPECT_EQ(names_of(dos("*.tga")), (Names{"PIC.TGA", "B~1.TGA", "OTHER.TGA", "PIC~1.TGA"}));
    EXPECT_EQ(names_of(dos("*.TGA")), names_of(dos("*.tga")));
    EXPECT_EQ(names_of(dos("*.*")),
              (Names{"PIC.TGA", "A.TG", "B~1.TGA", "C.BMP", "NOTGA", "OTHER.TGA", "PIC~1.TGA"}));
    // A pattern without a dot asks for an empty extension, so only NOTGA fits, while *.* above
    // takes names with and without one.
    EXPECT_EQ(names_of(dos("*")), (Names{"NOTGA"}));
    // The last ? also matches where the extension has ended, so TG fits tg?.
    EXPECT_EQ(names_of(dos("?.tg?")), (Names{"A.TG"}));
    EXPECT_EQ(names_of(dos("b~1.tga")), (Names{"B~1.TGA"}));
    // Only 8.3 names are compared, so the file really called pic.TGA, shown as PIC~1.TGA, is not
    // found.
    EXPECT_EQ(names_of(dos("pic.tga")), (Names{"PIC.TGA"}));
}

TEST_F(DosFiles, ListsOnlyOrdinaryFiles) {
    write("real.tga");
    write(".hidden.tga");
    fs::create_directory(path("x.tga"));
    make_fifo("y.tga");
    // The target does not exist. Like the directory and the FIFO, this entry has a name that fits
    // *.tga, so it is its kind that keeps it out.
    fs::create_symlink(path("missing.tga"), path("z.tga"));
    fs::create_symlink(path("real.tga"), path("link.tga"));
    EXPECT_EQ(names_of(dos("*.tga")), (Names{"LINK.TGA", "REAL.TGA"}));
}

TEST_F(DosFiles, ListsEveryMatchSortedByRealName) {
    Names expected;
    // Files are made from 120 down to 0, the reverse of the order expected, so a listing in order
    // of creation would fail. Three digits with leading zeros make text order equal number order.
    for (int i = 120; i >= 0; --i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%03d.tga", i);
        write(name);
        // Replaces the small p, and the transform below raises the extension: p007.tga becomes
        // P007.tga, then P007.TGA.
        expected.insert(expected.begin(), std::string("P") + (name + 1));
    }
    std::transform(expected.begin(), expected.end(), expected.begin(), [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), ::toupper);
        return s;
    });
    EXPECT_EQ(names_of(dos("*.tga")), expected);
}

TEST_F(DosFiles, ResolvesDirectoryParts) {
    fs::create_directory(path("Sub Dir"));
    fs::create_directory(path("plain"));
    write("Sub Dir/a.tga");
    write("plain/b.tga");
    const std::string root = root_.string();
    const std::string dos_root = with_backslashes(root);
    // "b.tga" is accepted as a directory part because it exists, but it cannot be listed, so the
    // search finds nothing. "Sub" fails since it is neither the real name nor the alias of "Sub
    // Dir"; a prefix does not count.
    const struct {
        std::string pattern;
        Names found;
    } cases[] = {
        {root + "/Sub Dir/*.tga", {"A.TGA"}},
        {dos_root + "\\SUBDIR~1\\*.TGA", {"A.TGA"}},
        {dos_root + "\\subdir~1/*.tga", {"A.TGA"}},
        {root + "/PLAIN/../Sub Dir/./*.tga", {"A.TGA"}},
        {root + "//plain\\\\*.tga", {"B.TGA"}},  // empty parts: the same directory
        {root + "/plain/", {}},                  // no pattern
        {root + "/missing/*.tga", {}},
        {root + "/plain/b.tga/*.tga", {}},
        {root + "/Sub/*.tga", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names_of(c.pattern), c.found) << c.pattern;
    }
}

TEST_F(DosFiles, RelativePathsStartAtTheCurrentDirectory) {
    fs::create_directory(path("plain"));
    write("top.tga", "top");
    write("plain/b.tga", "b");
    CurrentDirectory here(root_);
    EXPECT_EQ(names_of("*.tga"), (Names{"TOP.TGA"}));
    EXPECT_EQ(names_of("plain\\*.tga"), (Names{"B.TGA"}));
    // The pattern holds two backslashes: the first starts at the root and the empty part after it
    // stays there. What the host's root contains is unknown, so two searches are compared instead
    // of a fixed list.
    EXPECT_EQ(names_of("\\\\*.tga"), names_of(with_backslashes(root_.root_path()) + "*.tga"));
    EXPECT_EQ(content_of("plain\\B.TGA"), "b");
    // Below the working directory ".." is kept, not resolved, so the host gets plain/../top.tga.
    EXPECT_EQ(content_of("plain\\..\\top.tga"), "top");
}

TEST_F(DosFiles, OpensByRealNameOr83Name) {
    fs::create_directory(path("Long Folder"));
    write("Long Folder/Sunset Beach.tga", "beach");
    write("Long Folder/sunset beach.tga", "lower");
    write("pic.tga", "pic");
    const std::string folder = with_backslashes(root_.string()) + "\\LONGFO~1\\";
    // "Sunset Beach.tga" sorts before "sunset beach.tga", so they get ~1 and ~2 in that order. An
    // exact real name is tried before the 8.3 names, which is how the two long names open
    // different files.
    const struct {
        std::string path;
        std::string content;
    } cases[] = {
        {folder + "SUNSET~1.TGA", "beach"},
        {folder + "sunset~2.tga", "lower"},
        {folder + "Sunset Beach.tga", "beach"},
        {folder + "sunset beach.tga", "lower"},
        {folder + "SUNSET BEACH.TGA", error_of(ENOENT)},  // a long name has no other case
        {folder + "SUNSET~3.TGA", error_of(ENOENT)},
        {dos("PIC.TGA"), "pic"},
        {dos("Pic.Tga"), "pic"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(content_of(c.path), c.content) << c.path;
    }
}

TEST_F(DosFiles, OpensAReadOnlyFile) {
    write("ro.tga", "read only");
    fs::permissions(path("ro.tga"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(content_of(dos("ro.tga")), "read only");
}

TEST_F(DosFiles, UnreadableFileFailsWithEacces) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads any file";
    }
    write("secret.tga");
    fs::permissions(path("secret.tga"), fs::perms::none);
    // Finding the name needs rights on the directory only, so the lookup succeeds and the error
    // comes from opening the file.
    EXPECT_EQ(content_of(dos("secret.tga")), error_of(EACCES));
}

TEST_F(DosFiles, RefusesWhatIsNotAnOrdinaryFileWithoutBlocking) {
    make_fifo("pipe.tga");  // no writer: a blocking open would wait forever
    fs::create_directory(path("dir.tga"));
    fs::create_symlink(path("gone.tga"), path("broken.tga"));
    write("file.tga");
    // The errors arise at different steps. The FIFO and the directory do open, and are refused by
    // their type afterwards. The broken link is found as an entry, but opening it follows the link
    // to nothing. In file.tga/x the file passes as a directory part, and looking inside it gives
    // ENOTDIR.
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {dos("pipe.tga"), ENXIO},
        {dos("PIPE.TGA"), ENXIO},
        {dos("dir.tga"), EISDIR},
        {dos("broken.tga"), ENOENT},
        {dos("missing.tga"), ENOENT},
        {dos("missing/file.tga"), ENOENT},
        {dos("file.tga/x"), ENOTDIR},
        {dos(""), ENOENT},
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(content_of(c.path), error_of(c.error)) << c.path;
    }
}

// A mounted folder is a drive of its own: its root is the folder, ".."
// stops there, and its letter is either case; C: is the host's root.
TEST_F(DosFiles, DrivesNameTheirFoldersAndDotDotStopsAtTheirRoot) {
    fs::create_directory(path("mounted"));
    fs::create_directory(path("mounted/Sub Dir"));
    // Lies just above D:'s root, so a ".." that climbed out would show OUTSIDE.TGA.
    write("outside.tga", "outside");
    write("mounted/top.tga", "top");
    write("mounted/Sub Dir/low.tga", "low");
    Drives drives;
    drives.mount('D', path("mounted").string());
    const std::string c_root = "C:" + with_backslashes(root_.string());
    // In D:\SUBDIR~1\..\..\..\*.tga the first ".." leaves Sub Dir and the other two, already at
    // the root, do nothing.
    const struct {
        std::string pattern;
        Names found;
    } cases[] = {
        {"D:\\*.tga", {"TOP.TGA"}},
        {"d:\\*.TGA", {"TOP.TGA"}},
        {"D:*.tga", {"TOP.TGA"}},  // D:'s current directory is its root
        {"D:/subdir~1/*.tga", {"LOW.TGA"}},
        {"D:\\..\\*.tga", {"TOP.TGA"}},
        {"D:\\SUBDIR~1\\..\\..\\..\\*.tga", {"TOP.TGA"}},
        {c_root + "\\*.tga", {"OUTSIDE.TGA"}},
        {c_root + "\\MOUNTED\\*.tga", {"TOP.TGA"}},
        {"E:\\*.tga", {}},
        {"E:*.tga", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names_of(c.pattern, drives), c.found) << c.pattern;
    }
    EXPECT_EQ(names_of("C:\\..\\*.tga"), names_of("\\*.tga"));
    EXPECT_EQ(names_of("c:\\*.tga"), names_of(with_backslashes(root_.root_path()) + "*.tga"));

    EXPECT_EQ(content_of("D:\\SUBDIR~1\\LOW.TGA", drives), "low");
    // The ".." has no effect, so outside.tga is looked for inside the mounted folder, where there
    // is none.
    EXPECT_EQ(content_of("D:\\..\\outside.tga", drives), error_of(ENOENT));
    EXPECT_EQ(content_of("E:\\TOP.TGA", drives), error_of(ENOENT));
    EXPECT_EQ(content_of(c_root + "\\OUTSIDE.TGA", drives), "outside");
}

// Without a drive a path is on C:, relative to the working directory
// unless it starts at the root; C: with no separator after it too.
TEST_F(DosFiles, APathWithoutADriveIsOnC) {
    fs::create_directory(path("plain"));
    write("plain/b.tga", "b");
    CurrentDirectory here(root_);
    EXPECT_EQ(names_of("C:plain\\*.tga"), (Names{"B.TGA"}));
    EXPECT_EQ(names_of("plain\\*.tga"), (Names{"B.TGA"}));
    EXPECT_EQ(content_of("C:plain\\..\\plain\\b.tga"), "b");
    // Starts with a separator, so the search begins at C:'s root and the working directory plays
    // no part.
    const std::string absolute = with_backslashes(path("plain").string());
    EXPECT_EQ(names_of("C:" + absolute + "\\*.tga"), names_of(absolute + "\\*.tga"));
}

TEST_F(DosFiles, ASearchGivesTheRealNameOfEachFileFound) {
    write("Sunset Beach.tga");
    write("pic.tga");
    Drives drives;
    drives.mount('D', root_.string());
    const std::vector<FoundFile> found = find_files("D:\\*.tga", drives);
    // Stops the test here on a wrong count, before the elements are indexed.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].short_name, "SUNSET~1.TGA");
    EXPECT_EQ(found[0].real_name, "Sunset Beach.tga");
    EXPECT_EQ(found[1].short_name, "PIC.TGA");
    EXPECT_EQ(found[1].real_name, "pic.tga");
}

TEST_F(DosFiles, ASearchLooksAtEachFileWhenItComesToIt) {
    write("a.tga");
    write("b.tga");
    write("c.tga");
    Listings listings;
    // The temporary Drives is gone after this line; the search needs it only to resolve its
    // pattern.
    FileSearch search(Drives(), listings, dos("*.tga"));
    ASSERT_EQ(search.next()->short_name, "A.TGA");
    // The names were read when the search was made, so B.TGA is still in the listing. Its type is
    // checked only when next reaches it, and by then it is a directory and is passed over.
    fs::remove(path("b.tga"));
    fs::create_directory(path("b.tga"));
    EXPECT_EQ(search.next()->short_name, "C.TGA");
    EXPECT_FALSE(search.next());
}

TEST_F(DosFiles, An83NameOpensWhatItNamesNowAfterTheDirectoryChanged) {
    write("Sunset Beach.tga", "beach");
    Drives drives;
    drives.mount('D', root_.string());
    Listings listings;
    FileSearch search(drives, listings, "D:\\*.tga");
    ASSERT_EQ(search.next()->short_name, "SUNSET~1.TGA");
    // Sorted before it, the new name takes its alias.
    write("Sunset 1.tga", "one");
    // The same Listings served the search, when SUNSET~1.TGA meant Sunset Beach.tga. The open must
    // notice that the directory has changed and work out the aliases again, or it would read
    // "beach".
    OpenResult opened = open_file(drives, listings, "D:\\SUNSET~1.TGA");
    ASSERT_TRUE(opened.handle);
    EXPECT_EQ(read_all(*opened.handle), "one");
    opened = open_file(drives, listings, "D:\\SUNSET~2.TGA");
    ASSERT_TRUE(opened.handle);
    EXPECT_EQ(read_all(*opened.handle), "beach");
}

TEST_F(DosFiles, AHostFillsAFileBeforeItOpens) {
    write("Sunset Beach.tga", "");
    Drives drives;
    drives.mount('D', root_.string());
    Listings listings;
    std::vector<std::string> asked;
    // The hook runs after the name is resolved and before the file is opened, so what it writes is
    // what the open reads.
    listings.before_opening([&](const std::string& host_path) {
        asked.push_back(host_path);
        write("Sunset Beach.tga", "beach");
    });
    OpenResult opened = open_file(drives, listings, "D:\\SUNSET~1.TGA");
    ASSERT_TRUE(opened.handle);
    EXPECT_EQ(read_all(*opened.handle), "beach");
    // The hook is given the host's path with the real name, not the alias the program asked for.
    EXPECT_EQ(asked, std::vector<std::string>{path("Sunset Beach.tga").string()});
    // A name that names nothing opens nothing to fill.
    EXPECT_FALSE(open_file(drives, listings, "D:\\NONE.TGA").handle);
    // The lookup of NONE.TGA fails before the hook is reached, so the count stays at 1.
    EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
}  // namespace pc::dos
