// The viewer end to end over hostile directories: thousands of files, names
// DOS cannot show, links that loop, FIFOs, files that change under the menu
// or cannot be read, a sparse file of 4 GiB; and proof that the viewer
// writes nothing to the directory it shows.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tools/samples.h"
#include "viewer_harness.h"

namespace {

namespace fs = std::filesystem;

using namespace testing_support;
using namespace testing_support::keys;

constexpr int menu_size = 120;

// Ends the whole test process, saying why, when a run does not come back,
// so that a hang fails instead of stalling the suite.
class HangGuard {
  public:
    HangGuard() {
        struct sigaction action {};
        action.sa_handler = [](int) {
            constexpr char message[] = "\nhang guard: the viewer did not come back\n";
            (void)!write(STDERR_FILENO, message, sizeof message - 1);
            _exit(124);
        };
        sigaction(SIGALRM, &action, &previous_);
        alarm(guard_seconds);
    }
    ~HangGuard() {
        alarm(0);
        sigaction(SIGALRM, &previous_, nullptr);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

  private:
    static constexpr unsigned guard_seconds = 120;
    struct sigaction previous_ {};
};

ViewerRun guarded_run(const std::string& keys,
                      const std::function<void(std::size_t)>& on_wait = {}) {
    HangGuard guard;
    return run_viewer(keys, {}, on_wait);
}

// A 1x1 picture whose X-Offset field tells which file the header screen shows.
std::string marked(std::uint16_t marker) {
    return tga_header({.x_origin = marker, .width = 1, .height = 1}) + "\x10\x20\x30";
}

// The screen number (from 1) of the first menu after typing `dir`.
std::size_t menu_wait(const ScratchDir& dir) {
    return dir.typed().size() + 2;
}

// Opens the menu's entry `entry` (from 0) and goes back to a fresh menu.
std::string visit(int entry) {
    return std::string(entry, tab) + ret + esc;
}

bool is_menu(const Screen& s) {
    return s.snapshot.text_mode && s.row(24).find("<TAB> Next") != std::string::npos;
}

bool is_header(const Screen& s) {
    return s.snapshot.text_mode && s.row(2).find("Header Description") != std::string::npos;
}

const Screen& first_menu(const ViewerRun& run) {
    const auto found = std::find_if(run.screens.begin(), run.screens.end(), is_menu);
    if (found == run.screens.end()) throw std::runtime_error("no menu was shown");
    return *found;
}

// The names the menu lists, column by column.
std::vector<std::string> menu_names(const Screen& menu) {
    std::vector<std::string> names;
    for (int entry = 0; entry < menu_size; ++entry) {
        std::string cell = menu.at(1 + 13 * (entry / 20), 3 + entry % 20, 13);
        cell.erase(0, cell.find_first_not_of(' '));
        if (cell.empty()) break;
        names.push_back(cell);
    }
    return names;
}

// The X-Offset of every header screen, in the order they were shown.
std::vector<int> opened_markers(const ViewerRun& run) {
    std::vector<int> markers;
    for (const Screen& s : run.screens) {
        if (is_header(s)) markers.push_back(std::stoi(s.row(9).substr(11)));
    }
    return markers;
}

// Events that inotify saw on one path; the watch ends when it goes.
class Watch {
  public:
    Watch(const fs::path& path, std::uint32_t mask) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0 || inotify_add_watch(fd_, path.c_str(), mask) < 0) {
            throw std::runtime_error("cannot watch " + path.string());
        }
    }
    ~Watch() { close(fd_); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // The events since the last call, each as its mask and the name inside
    // a watched directory.
    std::vector<std::string> events() {
        std::vector<std::string> seen;
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                char mask[16];
                std::snprintf(mask, sizeof mask, "%08X ", event->mask);
                seen.push_back(mask + std::string(event->len ? event->name : ""));
                at += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    }

  private:
    int fd_;
};

TEST(HostileDirectory, TenThousandFilesListTheFirst120InSortedOrder) {
    const auto long_alias = [](int number) {
        const std::string tail = '~' + std::to_string(number);
        return std::string("PICTUR").substr(0, 8 - tail.size()) + tail + ".TGA";
    };
    struct Case {
        const char* real_format;
        std::function<std::string(int index)> shown;
    } cases[] = {
        {"p%05d.tga",
         [](int i) {
             char name[16];
             std::snprintf(name, sizeof name, "P%05d.TGA", i);
             return std::string(name);
         }},
        {"picture %05d.tga", [&](int i) { return long_alias(i + 1); }},
    };
    constexpr int count = 10'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.real_format);
        ScratchDir dir;
        // Made in a shuffled order, so the directory's own order is not sorted.
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int i : order) {
            char name[32];
            std::snprintf(name, sizeof name, c.real_format, i);
            dir.write(name, marked(i));
        }
        ViewerRun run = guarded_run(dir.typed() + ret + visit(0) + visit(menu_size - 1) +
                                    shift_tab + ret + esc + visit(57) + esc);
        EXPECT_EQ(run.status, 0);
        std::vector<std::string> expected;
        for (int i = 0; i < menu_size; ++i) expected.push_back(c.shown(i));
        EXPECT_EQ(menu_names(first_menu(run)), expected);
        // Shift-TAB from the first goes round to the last listed, not the last file.
        EXPECT_EQ(opened_markers(run), (std::vector<int>{0, 119, 119, 57}));
    }
}

TEST(HostileDirectory, NamesDosCannotShowGetUniqueAliasesThatOpenTheirOwnFile) {
    struct NamedFile {
        std::string real;
        std::string shown;
    };
    struct Case {
        const char* what;
        std::vector<NamedFile> files;  // in the order the menu lists them
    } cases[] = {
        {"spaces, and a real name that looks like an alias",
         {{" lead.tga", "LEAD~1.TGA"},
          {"MYPICT~1.TGA", "MYPICT~1.TGA"},
          {"my picture.tga", "MYPICT~2.TGA"},
          {"my pictures.tga", "MYPICT~3.TGA"}}},
        {"UTF-8",
         {{"ü.tga", "_~1.TGA"}, {"über straße.tga", "_BERST~1.TGA"}, {"写真.tga", "__~1.TGA"}}},
        {"200 characters",
         {{std::string(196, 'p') + ".tga", "PPPPPP~1.TGA"},
          {std::string(195, 'p') + "q.tga", "PPPPPP~2.TGA"}}},
        {"separators, wildcards and control characters",
         {{"back\\slash.tga", "BACK_S~1.TGA"},
          {"new\nline.tga", "NEW_LI~1.TGA"},
          {"star*.tga", "STAR_~1.TGA"},
          {"what?.tga", "WHAT_~1.TGA"}}},
        {"names that differ only in case",
         {{"A.TGA", "A.TGA"}, {"a.TGA", "A~1.TGA"}, {"a.tga", "A~2.TGA"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::vector<std::string> shown;
        std::string keys = dir.typed() + ret;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            dir.write(c.files[i].real, marked(static_cast<int>(i)));
            shown.push_back(c.files[i].shown);
            keys += visit(static_cast<int>(i));
        }
        ViewerRun run = guarded_run(keys + esc);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(menu_names(first_menu(run)), shown);
        std::vector<int> each(c.files.size());
        std::iota(each.begin(), each.end(), 0);
        EXPECT_EQ(opened_markers(run), each);
    }
}

TEST(HostileDirectory, EntriesThatAreNotOrdinaryFilesAreNotListedNorOpened) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir)> make;
        const char* watched;  // an entry that must never be opened
    } cases[] = {
        {"a link to itself",
         [](const fs::path& d) { fs::create_symlink("loop.tga", d / "loop.tga"); }, nullptr},
        {"two links to each other",
         [](const fs::path& d) {
             fs::create_symlink("pong.tga", d / "ping.tga");
             fs::create_symlink("ping.tga", d / "pong.tga");
         },
         nullptr},
        {"a link to its own directory",
         [](const fs::path& d) { fs::create_symlink(".", d / "up.tga"); }, nullptr},
        {"a link to a directory",
         [](const fs::path& d) {
             fs::create_directory(d / "sub");
             fs::create_symlink("sub", d / "sub.tga");
         },
         nullptr},
        {"a link to a device",
         [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "zero.tga"); }, nullptr},
        {"a broken link", [](const fs::path& d) { fs::create_symlink("missing", d / "gone.tga"); },
         nullptr},
        {"a directory", [](const fs::path& d) { fs::create_directory(d / "x.tga"); }, "x.tga"},
        {"a FIFO", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "x.tga").c_str(), 0600), 0); },
         "x.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        c.make(dir.path());
        dir.write("zz.tga", marked(7));
        std::optional<Watch> watch;
        if (c.watched != nullptr) watch.emplace(dir.path() / c.watched, IN_OPEN);
        ViewerRun run = guarded_run(dir.typed() + ret + ret + esc + esc);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, farewell);
        EXPECT_EQ(menu_names(first_menu(run)), std::vector<std::string>{"ZZ.TGA"});
        EXPECT_EQ(opened_markers(run), std::vector<int>{7});
        if (watch) {
            EXPECT_EQ(watch->events(), std::vector<std::string>{});
        }
    }
}

TEST(HostileDirectory, ATypedPathThroughALoopAFifoOrAFileFindsNothing) {
    ScratchDir dir;
    fs::create_symlink("loop", dir.path() / "loop");
    ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    dir.write("file.tga", marked(1));
    for (const char* part : {"loop", "fifo", "file.tga"}) {
        SCOPED_TRACE(part);
        ViewerRun run = guarded_run((dir.path() / part).string() + ret);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, farewell);
    }
}

TEST(HostileDirectory, AFileChangedBetweenTheMenuAndReturnEndsWithTheReason) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> change;
        const char* reason;
    } cases[] = {
        {"deleted", [](const fs::path&) {}, "No such file or directory"},
        {"replaced by a directory", [](const fs::path& f) { fs::create_directory(f); },
         "Is a directory"},
        {"replaced by a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         "No such device or address"},
        {"replaced by a link to itself",
         [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
         "Too many levels of symbolic links"},
        {"replaced by a link to a device",
         [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "No such device or address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        dir.write("victim.tga", marked(1));
        const fs::path file = dir.path() / "victim.tga";
        ViewerRun run = guarded_run(dir.typed() + ret + ret, [&](std::size_t screen) {
            if (screen != menu_wait(dir)) return;
            fs::remove(file);
            c.change(file);
        });
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "\nCannot open " + dir.typed() + "\\VICTIM.TGA: " + c.reason + "\n");
    }
}

// The one file in `dir`, which gives no byte of its header (it is empty, or
// every read fails), opened and its picture asked for: the header screen
// shows what the stream's end reads as, and the picture key gets the message
// for a file that is not type 2.
void expect_streams_end_then_no_type_two(const ScratchDir& dir) {
    const std::pair<int, std::string> fields[] = {
        {4, " Id Field: 255 "},
        {5, " Color Map Type: 255 "},
        {6, " Image Type: 255 "},
        {7, " Color Map Origin: -1 "},
        {8, " Color Map Length: -1 "},
        {9, " X-Offset: -1 "},
        {10, " Y-Offset: -1 "},
        {11, " X-Pitch: -1 "},
        {12, " Y-Pitch: -1 "},
        {13, " Bits Per Pixel: 255 "},
        {14, " Image Description: 255 "},
        {15, " Image ID Field: 255 "},
    };
    ViewerRun run = guarded_run(dir.typed() + ret + ret + ' ' + esc);
    EXPECT_EQ(run.status, 0);
    const Screen* header = run.last_with(2, "Header Description");
    ASSERT_NE(header, nullptr);
    for (const auto& [row, text] : fields) {
        EXPECT_EQ(header->row(row).substr(0, text.size()), text) << row;
    }
    EXPECT_EQ(run.output, std::string("This is not a TARGA type 2 image.") + farewell);
    EXPECT_EQ(run.seconds, 3u);
    // Back to the menu, never in a graphics mode.
    EXPECT_TRUE(is_menu(run.screens.at(run.screens.size() - 2)));
    for (const Screen& s : run.screens) EXPECT_TRUE(s.snapshot.text_mode);
}

TEST(HostileDirectory, AnEmptyFileShowsTheStreamsEndThenIsNoTypeTwo) {
    ScratchDir dir;
    dir.write("empty.tga", "");
    expect_streams_end_then_no_type_two(dir);
}

TEST(HostileDirectory, AFailingFileShowsTheStreamsEndThenIsNoTypeTwo) {
    // A regular file to stat whose every read fails (nothing is mapped at 0).
    const fs::path failing = "/proc/self/mem";
    if (!fs::exists(failing)) GTEST_SKIP() << failing << " is not on this system";
    ScratchDir dir;
    fs::create_symlink(failing, dir.path() / "mem.tga");
    expect_streams_end_then_no_type_two(dir);
}

TEST(HostileDirectory, ASparse4GiBFileShowsItsHeaderAndPicture) {
    ScratchDir dir;
    const fs::path file = dir.path() / "huge.tga";
    // Top-left origin; the first pixel is red, all the rest is the hole's zeros.
    dir.write(
        "huge.tga",
        tga_header(
            {.width = 640, .height = 480, .bits_per_pixel = 24, .descriptor = tga::origin_at_top}) +
            std::string("\x00\x00\xF8", 3));
    std::error_code error;
    fs::resize_file(file, std::uintmax_t{4} << 30, error);
    if (error) GTEST_SKIP() << "no sparse file of 4 GiB here: " << error.message();

    ViewerRun run = guarded_run(dir.typed() + ret + ret + ' ' + ' ' + esc);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(menu_names(first_menu(run)), std::vector<std::string>{"HUGE.TGA"});
    const Screen* header = run.last_with(2, "Header Description");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->row(11).substr(0, 14), " X-Pitch: 640 ");
    EXPECT_EQ(header->row(12).substr(0, 14), " Y-Pitch: 480 ");
    const auto picture = std::find_if(run.screens.begin(), run.screens.end(),
                                      [](const Screen& s) { return !s.snapshot.text_mode; });
    ASSERT_NE(picture, run.screens.end());
    EXPECT_EQ(picture->snapshot.mode, 0x110);
    int lit = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint8_t* p = picture->pixel(x, y);
            lit += p[0] != 0 || p[1] != 0 || p[2] != 0;
        }
    }
    EXPECT_EQ(lit, 1);
    EXPECT_GT(picture->pixel(0, 0)[0], 200);
    EXPECT_TRUE(is_menu(run.screens.at(run.screens.size() - 2)));
}

// A folder mounted as D: lists as typed, and a file that went before
// RETURN is named by its drive path.
TEST(HostileDirectory, OnAMountedDriveTheMenuAndItsMessagesNameTheDrive) {
    ScratchDir dir;
    dir.write("victim.tga", marked(1));
    dir.write("my picture.tga", marked(2));
    const std::string drive = "D:\\";
    HangGuard guard;
    ViewerRun run = run_viewer(
        drive + ret + tab + ret, [&](pc::Machine& m) { m.drives().mount('D', dir.typed()); },
        [&](std::size_t screen) {
            if (screen == drive.size() + 2) fs::remove(dir.path() / "victim.tga");
        });
    EXPECT_EQ(menu_names(first_menu(run)),
              (std::vector<std::string>{"MYPICT~1.TGA", "VICTIM.TGA"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "\nCannot open D:\\VICTIM.TGA: No such file or directory\n");
}

TEST(HostileDirectory, AFileWithoutReadPermissionIsListed) {
    ScratchDir dir;
    dir.write("secret.tga", marked(3));
    fs::permissions(dir.path() / "secret.tga", fs::perms::none);
    ViewerRun run = guarded_run(dir.typed() + ret + ret + esc + esc);
    if (geteuid() == 0) {
        // Permissions do not stop root: it opens.
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(opened_markers(run), std::vector<int>{3});
    } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "\nCannot open " + dir.typed() + "\\SECRET.TGA: Permission denied\n");
    }
}

TEST(HostileDirectory, AsNobodyUnreadableEntriesAreRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can run the viewer as nobody";
    // Everything nobody needs lies in one directory it can reach, the
    // executable too, wherever the build is.
    ScratchDir root;
    fs::permissions(root.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    const fs::path executable = root.path() / "velmoq";
    fs::copy_file(VELMOQ_EXECUTABLE, executable);
    const auto as_nobody = [&](const std::string& keys) {
        return run_process(
            {"runuser", "-u", "nobody", "--", executable.string(), "--display=headless"}, keys);
    };
    const ProcessRun probe = as_nobody("");
    if (probe.status != 3) {
        GTEST_SKIP() << "cannot run the viewer as nobody here (status " << probe.status
                     << "): " << probe.err;
    }

    struct Case {
        const char* what;
        fs::perms entry_perms;  // of the directory `what`, or of its file
        bool of_directory;
        int status;
        std::string output;  // after the directory's path, when it is named
    } cases[] = {
        {"unreadable-file", fs::perms::none, false, 1, "\\SECRET.TGA: Permission denied\n"},
        {"unlistable-directory",
         fs::perms::owner_write | fs::perms::owner_exec | fs::perms::others_write |
             fs::perms::others_exec,
         true, 0, ""},
        {"unsearchable-directory", fs::perms::owner_read | fs::perms::others_read, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = root.path() / c.what;
        fs::create_directory(dir);
        root.write(std::string(c.what) + "/secret.tga", marked(5));
        fs::permissions(c.of_directory ? dir : dir / "secret.tga", c.entry_perms);
        const ProcessRun run = as_nobody(dir.string() + ret + ret + esc + esc);
        EXPECT_FALSE(run.hung);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.output.empty() ? std::string(farewell)
                                            : "\nCannot open " + dir.string() + c.output);
    }
}

// What a tree holds, entry by entry: type, permissions, size, modification
// and change times, and a hash of the bytes; the access time may change.
std::map<std::string, std::string> tree_state(const fs::path& root) {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat s;
        if (lstat(entry.path().c_str(), &s) != 0) throw std::runtime_error("cannot stat");
        char line[160];
        std::snprintf(
            line, sizeof line, "mode %o size %lld mtime %lld.%09ld ctime %lld.%09ld hash %zx",
            s.st_mode, static_cast<long long>(s.st_size), static_cast<long long>(s.st_mtim.tv_sec),
            s.st_mtim.tv_nsec, static_cast<long long>(s.st_ctim.tv_sec), s.st_ctim.tv_nsec,
            S_ISREG(s.st_mode) ? std::hash<std::string>{}(slurp(entry.path())) : 0);
        state[fs::relative(entry.path(), root).string()] = line;
    }
    return state;
}

// Every recorded screen of a run, by file name.
std::map<std::string, std::string> recording(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files[entry.path().filename().string()] = slurp(entry.path());
    }
    return files;
}

// The BIOS modes of the HiColor pictures the viewer shows.
bool is_picture_mode(int mode) {
    return mode == 0x110 || mode == 0x113;
}

// Every sample, read-only, in the read-only directory `pictures`, and the
// keys that show each one's header and picture there.
class ReadOnlyViewer : public ::testing::Test {
  protected:
    ReadOnlyViewer() : pictures_(root_.path() / "pictures"), all_(samples::all_samples()) {
        fs::create_directory(pictures_);
        for (const samples::Sample& sample : all_) {
            const std::vector<std::uint8_t> bytes = sample.file_bytes();
            root_.write("pictures/" + std::string(sample.file_name), {bytes.begin(), bytes.end()});
            fs::permissions(pictures_ / sample.file_name,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        fs::permissions(pictures_, fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
        // An empty line: the current directory, which is the pictures'. Every
        // file's header and picture; one header left with ESC.
        keys_ = std::string(1, ret);
        for (std::size_t i = 0; i < all_.size(); ++i) keys_ += std::string(i, tab) + ret + "  ";
        keys_ += std::string(1, ret) + esc + esc;
        before_ = tree_state(root_.path());
    }

    // The viewer, headless, typing the keys in the pictures' directory and
    // recording into `into`. `through` runs it there (none: it is started there).
    ProcessRun show_all(const ScratchDir& into,
                        const std::vector<std::string>& through = {}) const {
        std::vector<std::string> command = through;
        for (const std::string& word :
             velmoq_command({"--display=headless", "--record", into.typed()})) {
            command.push_back(word);
        }
        return run_process(command, keys_, through.empty() ? pictures_ : fs::path());
    }

    ScratchDir root_;
    const fs::path pictures_;
    const std::vector<samples::Sample> all_;
    std::string keys_;
    std::map<std::string, std::string> before_;
};

TEST_F(ReadOnlyViewer, WritesNothingToTheDirectoryItShows) {
    ScratchDir recorded;
    ProcessRun run;
    {
        Watch watch(pictures_, IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                   IN_CLOSE_NOWRITE);
        run = show_all(recorded);
        // Each sample was opened and closed, and nothing else happened.
        std::vector<std::string> events = watch.events();
        std::sort(events.begin(), events.end());
        std::vector<std::string> expected;
        for (const samples::Sample& sample : all_) {
            char line[40];
            std::snprintf(line, sizeof line, "%08X %s", IN_CLOSE_NOWRITE,
                          std::string(sample.file_name).c_str());
            expected.push_back(line);
        }
        std::sort(expected.begin(), expected.end());
        expected.insert(expected.begin(), expected.front());  // the first is opened twice
        // The directory itself is read for each menu and each open.
        std::erase_if(events, [](const std::string& event) {
            return event.back() == ' ' &&
                   std::stoul(event, nullptr, 16) == (IN_CLOSE_NOWRITE | IN_ISDIR);
        });
        EXPECT_EQ(events, expected);
    }
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.ends_with(farewell)) << run.out;
    int pictures_shown = 0;
    for (const auto& [name, bytes] : recording(recorded.path())) {
        if (!name.ends_with(".json")) continue;
        pictures_shown += is_picture_mode(nlohmann::json::parse(bytes).at("mode").get<int>());
    }
    int shown_samples = 0;
    for (const samples::Sample& sample : all_) shown_samples += !sample.refused;
    EXPECT_EQ(pictures_shown, shown_samples);
    EXPECT_EQ(tree_state(root_.path()), before_);
}

TEST_F(ReadOnlyViewer, OverAReadOnlyMountRecordsTheSameScreens) {
    // A read-only bind mount of the pictures, in a mount namespace of its own.
    const std::vector<std::string> read_only = testing_support::in_own_mounts(
        "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && cd \"$0\" && "
        "exec \"$@\"",
        {pictures_.string()});
    std::vector<std::string> probe = read_only;
    probe.insert(probe.end(), {"sh", "-c", "! touch probe 2>/dev/null"});
    const ProcessRun probed = run_process(probe);
    if (probed.status != 0) {
        GTEST_SKIP() << "no read-only bind mount here (it takes root and a mount namespace; status "
                     << probed.status << "): " << probed.err;
    }
    ScratchDir plain;
    ScratchDir mounted;
    const ProcessRun run = show_all(plain);
    const ProcessRun on_mount = show_all(mounted, read_only);
    EXPECT_FALSE(on_mount.hung);
    EXPECT_EQ(on_mount.status, 0) << on_mount.err;
    EXPECT_EQ(on_mount.out, run.out);
    EXPECT_TRUE(recording(mounted.path()) == recording(plain.path()));
    EXPECT_EQ(tree_state(root_.path()), before_);
}

}  // namespace
