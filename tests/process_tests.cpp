// The velmoq executable as a user or a script starts it: options, exit
// statuses, standard output, the recorder's files, and the display modules
// it loads only for their displays.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake_display_server.h"
#include "host/launch/hand_over.h"
#include "host/launch/own_files.h"
#include "viewer_harness.h"

namespace {

using testing_support::FakeDisplayServer;
using testing_support::ScratchDir;
using testing_support::slurp;
using testing_support::tga_header;

using Result = testing_support::ProcessRun;

// Runs velmoq with `args`, `input` on standard input (not a terminal), and
// no graphical display in its environment.
Result velmoq(const std::vector<std::string>& args, const std::string& input = "") {
    return testing_support::run_process(testing_support::velmoq_command(args), input);
}

TEST(Executable, HelpVersionAndBadOptions) {
    Result help = velmoq({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--display=headless"), std::string::npos);
    EXPECT_EQ(velmoq({"-h"}).out, help.out);
    // The version, then the copyright and the licence as GNU programs give them.
    const std::string version = velmoq({"--version"}).out;
    EXPECT_EQ(
        version.rfind("velmoq 1.0\nCopyright (C) 2026 the VELMOQ developers.\nLicense Expat", 0),
        0u)
        << version;
    EXPECT_NE(version.find("\nThere is NO WARRANTY, to the extent permitted by law.\n"),
              std::string::npos)
        << version;
    EXPECT_EQ(velmoq({"--display", "tv"}).err,
              "velmoq: unknown display 'tv' for --display (auto, window, terminal or headless)\n"
              "Usage: velmoq [OPTION]... [DIR | FILE...]\n"
              "Try 'velmoq --help'.\n");

    const std::vector<std::string> bad[] = {
        {"--display=tv"}, {"--frobnicate"},
        {"--keys"},       {"--keys", "k", "--display=terminal"},
        {"one", "two"},   {"--display=headless", "--keys", "/nonexistent/keys"},
    };
    for (const auto& args : bad) {
        Result r = velmoq(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.err.rfind("velmoq: ", 0), 0u) << r.err;
    }
}

// Standard output into a full device is a failure to report, whatever
// wrote it: the program (a host's failure, 4), or --help and --version (2,
// as GNU programs end then).
TEST(Executable, AFullStandardOutputEndsTheRunWithItsReason) {
    ScratchDir dir;
    const struct {
        std::vector<std::string> args;
        int status;
    } runs[] = {
        {{"--display=headless", dir.typed()}, 4}, {{"--help"}, 2}, {{"-h"}, 2}, {{"--version"}, 2}};
    for (const auto& [args, status] : runs) {
        std::vector<std::string> command = {"sh", "-c", "exec \"$@\" >/dev/full", "sh"};
        for (const std::string& word : testing_support::velmoq_command(args)) {
            command.push_back(word);
        }
        Result r = testing_support::run_process(command, "\x1b");
        EXPECT_EQ(r.status, status) << args[0];
        EXPECT_EQ(r.err, "velmoq: cannot write standard output: No space left on device\n")
            << args[0];
    }
}

TEST(Executable, WithNeitherTerminalNorDisplayItPointsToHeadless) {
    for (const char* display : {"--display=auto", "--display=terminal"}) {
        Result r = velmoq({display});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--display=headless"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("standard input and output are not a terminal"), std::string::npos)
            << r.err;
    }
    Result window = velmoq({"--display=window"});
    EXPECT_EQ(window.status, 2);
    EXPECT_NE(window.err.find("window"), std::string::npos) << window.err;
}

TEST(Executable, HeadlessRunRecordsEachWaitAndEndsWithTheFarewell) {
    ScratchDir dir;
    dir.write("pic.tga", tga_header({.width = 4, .height = 2}) + std::string(24, '\xF8'));
    ScratchDir rec;
    const std::string keys = dir.typed() + "\r\r x\x1b";
    Result r = velmoq({"--display=headless", "--record", rec.typed()}, keys);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\nNo File Selected.  Exiting...\n");

    // One screen per key waited for, and one at the end.
    const std::size_t screens = dir.typed().size() + 1 + 4 + 1;
    char name[16];
    std::snprintf(name, sizeof name, "%04zu.json", screens);
    EXPECT_TRUE(std::filesystem::exists(rec.path() / name));
    std::snprintf(name, sizeof name, "%04zu.json", screens + 1);
    EXPECT_FALSE(std::filesystem::exists(rec.path() / name));

    const auto first = nlohmann::json::parse(slurp(rec.path() / "0001.json"));
    EXPECT_EQ(first.at("mode"), 3);
    EXPECT_EQ(first.at("width"), 640);
    EXPECT_EQ(first.at("height"), 400);
    // The adapter's 640x400 is drawn in 9-dot cells, as a VGA does.
    const std::string text_png = slurp(rec.path() / "0001.png");
    ASSERT_GT(text_png.size(), 24u);
    EXPECT_EQ(text_png.substr(16, 8), std::string("\0\0\x02\xD0\0\0\x01\x90", 8));  // 720x400
    EXPECT_EQ(first.at("cursor"), nlohmann::json({{"col", 44}, {"row", 17}, {"visible", true}}));
    const auto text = first.at("text").get<std::vector<std::string>>();
    const auto attr = first.at("attr").get<std::vector<std::string>>();
    ASSERT_EQ(text.size(), 25u);
    ASSERT_EQ(attr.size(), 25u);
    EXPECT_EQ(text[15].rfind("  FULL PATH NAME WHERE TARGA FILES", 0), 0u) << text[15];
    EXPECT_EQ(attr[0].rfind("1F1F", 0), 0u) << attr[0];
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(text[row].size(), 80u) << row;  // all ASCII here
        EXPECT_EQ(attr[row].size(), 160u) << row;
    }

    // The picture: mode 110h, no text, and its PNG at the mode's size.
    std::snprintf(name, sizeof name, "%04zu", screens - 2);
    const auto picture = nlohmann::json::parse(slurp(rec.path() / (std::string(name) + ".json")));
    EXPECT_EQ(picture, nlohmann::json({{"mode", 272}, {"width", 640}, {"height", 480}}));
    const std::string png = slurp(rec.path() / (std::string(name) + ".png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xE0", 8));  // 640x480
}

// A recorder that cannot make its folder is a host failure: status 4 and a
// message naming the folder and why (a path under a regular file fails for
// root too). A name found taken at run time: the hostile host tests.
TEST(Executable, ARecorderThatCannotWriteEndsWithStatusFour) {
    ScratchDir dir;
    dir.write("file", "");
    const std::filesystem::path record = dir.path() / "file" / "rec";
    Result r = velmoq({"--display=headless", "--record", record.string()}, "\r");
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "velmoq: cannot make the recording folder " + record.string() +
                         ": Not a directory\n");
    EXPECT_EQ(r.out, "");
}

TEST(Executable, AScriptThatRunsOutEndsWithStatusThree) {
    Result r = velmoq({"--display=headless"}, "abc");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(Executable, KeysComeFromAFileWhenGiven) {
    ScratchDir dir;
    dir.write("keys", dir.typed() + "\r");  // an empty directory: farewell
    Result r = velmoq({"--display=headless", "--keys", (dir.path() / "keys").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\nNo File Selected.  Exiting...\n");
}

// The display libraries and modules, by the names of their files.
constexpr const char* display_libraries[] = {
    "libSDL2",    "libX11",     "libXext",       "libXrandr",  "libxcb",
    "libwayland", "libpulse",   "libasound",     "libdbus",    "libGL",
    "libncurses", "libtinfo",   "libchafa",      "libglib",    "libgio",
    "libgobject", "libdeflate", "velmoq-window", "velmoq-x11", "velmoq-terminal",
};

std::vector<std::string> display_libraries_in(const std::string& text) {
    std::vector<std::string> found;
    for (const char* name : display_libraries) {
        if (text.find(name) != std::string::npos) found.emplace_back(name);
    }
    return found;
}

// The program with every display: velmoq-displays beside velmoq where
// velmoq is linked whole, else velmoq itself.
std::filesystem::path program_with_displays() {
    const std::filesystem::path velmoq(VELMOQ_EXECUTABLE);
    const std::filesystem::path beside = velmoq.parent_path() / host::displays_program;
    return std::filesystem::exists(beside) ? beside : velmoq;
}

bool linked_whole() {
    return program_with_displays() != std::filesystem::path(VELMOQ_EXECUTABLE);
}

TEST(Modules, TheExecutableLinksNoDisplayLibrary) {
    Result r = testing_support::run_process({"readelf", "--dynamic", program_with_displays()});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.out.find("(NEEDED)"), std::string::npos) << r.out;
    EXPECT_EQ(display_libraries_in(r.out), std::vector<std::string>{}) << r.out;
}

TEST(Modules, VelmoqLinkedWholeNeedsNoLibraryAndNoLoader) {
    if (!linked_whole()) GTEST_SKIP() << "velmoq is the program with every display here";
    Result dynamic = testing_support::run_process({"readelf", "--dynamic", VELMOQ_EXECUTABLE});
    ASSERT_EQ(dynamic.status, 0) << dynamic.err;
    EXPECT_EQ(dynamic.out.find("(NEEDED)"), std::string::npos) << dynamic.out;
    Result headers =
        testing_support::run_process({"readelf", "--program-headers", VELMOQ_EXECUTABLE});
    ASSERT_EQ(headers.status, 0) << headers.err;
    EXPECT_EQ(headers.out.find("INTERP"), std::string::npos) << headers.out;
}

TEST(Modules, AHeadlessRunLoadsNoDisplayLibrary) {
    ScratchDir dir;
    dir.write("pic.tga", tga_header({.width = 4, .height = 2}) + std::string(24, '\x40'));
    ScratchDir rec;
    // To the picture and back, recorded, by the program with the displays
    // (velmoq linked whole loads nothing at all); the loader names every
    // file it loads.
    Result r = testing_support::run_process({"env", "LD_DEBUG=files", program_with_displays(),
                                             "--display=headless", "--record", rec.typed()},
                                            dir.typed() + "\r\r x\x1b");
    EXPECT_EQ(r.status, 0);
    ASSERT_NE(r.err.find("file=libc.so.6"), std::string::npos) << "the loader said nothing";
    EXPECT_EQ(display_libraries_in(r.err), std::vector<std::string>{});
}

// The executable of this build copied into `bin`, and the modules named
// (and velmoq-displays, where velmoq hands runs on a display over to it)
// into `bin`/`folder`; returns the copy.
std::string copied_executable(const std::filesystem::path& bin,
                              const std::vector<std::string>& modules = {},
                              const std::filesystem::path& folder = ".") {
    namespace fs = std::filesystem;
    const fs::path built(VELMOQ_EXECUTABLE);
    fs::create_directories(bin / folder);
    fs::copy_file(built, bin / "velmoq");
    if (linked_whole()) {
        fs::copy_file(program_with_displays(), bin / folder / host::displays_program);
    }
    for (const std::string& module : modules) {
        fs::copy_file(built.parent_path() / module, bin / folder / module);
    }
    return (bin / "velmoq").string();
}

// A display server that answers, on which SDL cannot open a display: it is
// told to use a driver it lacks. The session bus SDL opened first leaks
// when it gives up: not ours to find in sanitizer builds.
std::vector<std::string> without_a_usable_display(const std::string& velmoq, const char* display,
                                                  const FakeDisplayServer& server) {
    return {"env",
            "DISPLAY=" + server.path().string(),
            "SDL_VIDEODRIVER=none-such",
            "ASAN_OPTIONS=detect_leaks=0",
            velmoq,
            display};
}

TEST(Modules, AMissingModuleIsNamedWithTheLoadersReason) {
    ScratchDir alone;
    const std::string velmoq = copied_executable(alone.path());
    const FakeDisplayServer server(alone.path() / "X:0", FakeDisplayServer::Manner::answers);
    Result window =
        testing_support::run_process(without_a_usable_display(velmoq, "--display=window", server));
    EXPECT_EQ(window.status, 2);
    EXPECT_NE(window.err.find("cannot load the display module velmoq-window.so: "),
              std::string::npos)
        << window.err;
    EXPECT_NE(window.err.find("cannot open shared object file"), std::string::npos) << window.err;
    // Without its module, auto goes on to the terminal (here there is none).
    Result automatic =
        testing_support::run_process(without_a_usable_display(velmoq, "--display=auto", server));
    EXPECT_EQ(automatic.status, 2);
    EXPECT_NE(automatic.err.find("velmoq-window.so"), std::string::npos) << automatic.err;
    EXPECT_NE(automatic.err.find("not a terminal"), std::string::npos) << automatic.err;
}

TEST(Modules, VelmoqAloneServesHeadlessAndSaysWhyNoDisplay) {
    if (!linked_whole()) GTEST_SKIP() << "velmoq is the program with every display here";
    ScratchDir alone;
    const std::filesystem::path velmoq = alone.path() / "velmoq";
    std::filesystem::copy_file(VELMOQ_EXECUTABLE, velmoq);
    ScratchDir empty;
    Result headless =
        testing_support::run_process({velmoq, "--display=headless"}, empty.typed() + "\r");
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_NE(headless.out.find("No File Selected"), std::string::npos) << headless.out;
    Result terminal = testing_support::run_process({velmoq, "--display=terminal"});
    EXPECT_EQ(terminal.status, 2);
    EXPECT_NE(terminal.err.find("velmoq: cannot run velmoq-displays, which shows the window and "
                                "the terminal: " +
                                (alone.path() / "velmoq-displays").string() +
                                ": No such file or directory; "),
              std::string::npos)
        << terminal.err;
    EXPECT_NE(terminal.err.find("use --display=headless"), std::string::npos) << terminal.err;
}

TEST(Modules, AnInstalledExecutableFindsThemInItsPrivateLibraryFolder) {
    ScratchDir prefix;
    const std::string velmoq =
        copied_executable(prefix.path() / "bin", {"velmoq-window.so"}, host::own_folders[1]);
    const FakeDisplayServer server(prefix.path() / "X:0", FakeDisplayServer::Manner::answers);
    Result r =
        testing_support::run_process(without_a_usable_display(velmoq, "--display=window", server));
    EXPECT_EQ(r.status, 2);
    // Loaded, its symbols bound: SDL itself said no.
    EXPECT_NE(r.err.find("SDL_Init failed"), std::string::npos) << r.err;
}

}  // namespace

// Whether a recorded text screen shows `text` on one of its rows.
bool recorded_text_shows(const ScratchDir& rec, const std::string& text) {
    for (const auto& entry : std::filesystem::directory_iterator(rec.path())) {
        if (entry.path().extension() != ".json") continue;
        const auto screen = nlohmann::json::parse(slurp(entry.path()));
        if (!screen.contains("text")) continue;
        for (const auto& row : screen.at("text")) {
            if (row.get<std::string>().find(text) != std::string::npos) return true;
        }
    }
    return false;
}

// The recorded screens, in the order they came.
std::vector<nlohmann::json> recorded_screens(const ScratchDir& rec) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(rec.path())) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<nlohmann::json> screens;
    for (const auto& file : files) screens.push_back(nlohmann::json::parse(slurp(file)));
    return screens;
}

// A picture of two grey pixels.
std::string picture() {
    return tga_header({.width = 2, .height = 1}) + std::string(6, '\x40');
}

// A folder operand is mounted as D:, and D:\ typed at the prompt: any
// folder opens, whatever its length or characters, and the menu says D:\.
TEST(Executable, AFolderOperandOpensAsDriveD) {
    ScratchDir dir;
    const std::filesystem::path folder =
        dir.path() / "Bilder vom Sommer in Dänemark und Schweden, zweitausendvierundzwanzig";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "Strand am Abend.tga", std::ios::binary) << picture();
    ASSERT_GT(folder.string().size(), 66u);

    ScratchDir rec;
    Result r = velmoq({"--display=headless", "--record", rec.typed(), folder.string()}, "\x1b");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\nNo File Selected.  Exiting...\n");
    const std::vector<nlohmann::json> screens = recorded_screens(rec);
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.front().at("text").at(15).get<std::string>().rfind("  FULL PATH NAME", 0),
              0u);
    EXPECT_TRUE(recorded_text_shows(rec, "Current Path = D:\\*.tga"));
    EXPECT_TRUE(recorded_text_shows(rec, "STRAND~1.TGA"));
}

// VELMOQ_DEFAULT_DIR stands for the operand when none is given (scripts/run
// names the samples with it): an operand given, or an empty value, leaves
// it unused.
TEST(Executable, TheDefaultFolderIsShownWhenNoOperandIsGiven) {
    ScratchDir dir;
    for (const char* name : {"default", "given"}) {
        std::filesystem::create_directory(dir.path() / name);
        std::ofstream(dir.path() / name / (std::string(name) + ".tga"), std::ios::binary)
            << picture();
    }
    const std::string default_dir = (dir.path() / "default").string();
    const struct {
        std::string variable;
        std::vector<std::string> operand;
        const char* listed;  // the file the menu lists, or null for no menu at D:
    } cases[] = {
        {"VELMOQ_DEFAULT_DIR=" + default_dir, {}, "DEFAULT.TGA"},
        {"VELMOQ_DEFAULT_DIR=" + default_dir, {(dir.path() / "given").string()}, "GIVEN.TGA"},
        {"VELMOQ_DEFAULT_DIR=", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        ScratchDir rec;
        std::vector<std::string> command = {"env", c.variable};
        std::vector<std::string> args = {"--display=headless", "--record", rec.typed()};
        args.insert(args.end(), c.operand.begin(), c.operand.end());
        for (const std::string& word : testing_support::velmoq_command(args))
            command.push_back(word);
        const Result r = testing_support::run_process(command, "\x1b");
        // Without a folder, ESC does not leave the prompt: the script runs out.
        EXPECT_EQ(r.status, c.listed ? 0 : 3) << r.err;
        EXPECT_EQ(recorded_text_shows(rec, "Current Path = D:\\*.tga"), c.listed != nullptr);
        if (c.listed) {
            EXPECT_TRUE(recorded_text_shows(rec, c.listed));
        }
    }
}

// A picture operand is what the person sees first: its folder mounted as
// D:, its place in the menu reached as the program lists it. A key then
// shows the menu. A file the menu would not list, or an operand that is
// not there, ends at once with its reason and status 2.
// A name from outside that holds an escape sequence (one that would set
// the terminal's title) or a new line (one that would start a message of
// its own) is said with its control characters as text, in one line, in
// the messages of the operand, of the recorder and of the options.
TEST(Executable, ControlCharactersInANameAreShownAsText) {
    ScratchDir dir;
    dir.write("file", "");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{dir.typed() + "/e\x1b]2;PWNED\x07"},
         "velmoq: " + dir.typed() + "/e^[]2;PWNED^G: No such file or directory\n"},
        {{dir.typed() + "/a\nvelmoq: forged\tb"},
         "velmoq: " + dir.typed() + "/a^Jvelmoq: forged^Ib: No such file or directory\n"},
        {{"--record", dir.typed() + "/file/a\nb"},
         "velmoq: cannot make the recording folder " + dir.typed() +
             "/file/a^Jb: Not a directory\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--display=headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = velmoq(args, "\x1b");
        EXPECT_EQ(r.err, c.err);
    }
    Result bad = velmoq({"--display=a\nb"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.err.starts_with("velmoq: ") && bad.err.find("a^Jb") != std::string::npos &&
                std::count(bad.err.begin(), bad.err.end(), '\n') == 3)
        << bad.err;
}

// A picture in a folder that can be entered but not listed is refused
// with the reason the folder gives. Root lists any folder: the run is then
// made as nobody.
TEST(Executable, APictureInAFolderThatCannotBeListedSaysWhy) {
    namespace fs = std::filesystem;
    ScratchDir dir;
    fs::create_directory(dir.path() / "unlisted");
    dir.write("unlisted/pic.tga", picture());
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(dir.path() / "unlisted",
                    fs::perms::owner_write | fs::perms::owner_exec | fs::perms::others_exec);
    fs::permissions(dir.path() / "unlisted" / "pic.tga", fs::perms::all);
    std::vector<std::string> command = testing_support::velmoq_command(
        {"--display=headless", (dir.path() / "unlisted" / "pic.tga").string()});
    if (geteuid() == 0) {
        command.insert(command.begin(),
                       {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    const Result r = testing_support::run_process(command, "\x1b");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "velmoq: " + (dir.path() / "unlisted" / "pic.tga").string() +
                         ": cannot list its folder " + (dir.path() / "unlisted").string() +
                         ": Permission denied\n");
    fs::permissions(dir.path() / "unlisted", fs::perms::owner_all);
}

TEST(Executable, APictureOperandIsShownFirst) {
    ScratchDir dir;
    for (int i = 0; i <= 120; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%03d.tga", i);
        dir.write(name, picture());
    }
    dir.write("picture.png", picture());
    const std::filesystem::path folder = dir.path() / "Ferien in Österreich, alle Bilder vom Juli";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "a first.tga", std::ios::binary) << picture();
    std::ofstream(folder / "Blick über den See.tga", std::ios::binary) << picture();
    std::ofstream(folder / "grey.tga", std::ios::binary)
        << tga_header({.image_type = tga::ImageType::grey, .width = 2});
    ASSERT_EQ(::mkfifo((dir.path() / "x.tga").c_str(), 0600), 0);
    const std::string at = dir.typed() + "/";

    const struct {
        std::string operand;
        std::string why;  // the reason it is refused, or empty
    } cases[] = {
        {at + "p060.tga", ""},
        {at + "p119.tga", ""},  // the last of 120
        {(folder / "Blick über den See.tga").string(), ""},
        {at + "p120.tga",
         ": the menu lists only the first 120 pictures of a folder, and this is number 121"},
        {at + "picture.png", ": the menu lists only files named *.tga, and no hidden ones"},
        {at + "x.tga", ": not a regular file"},
        {at + "missing.tga", ": No such file or directory"},
        {at + "missing/", ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operand);
        ScratchDir rec;
        Result r = velmoq({"--display=headless", "--record", rec.typed(), c.operand}, "x\x1b");
        if (!c.why.empty()) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "velmoq: " + c.operand + c.why + "\n");
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(std::filesystem::is_empty(rec.path()));  // nothing opened
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "\nNo File Selected.  Exiting...\n");
        const std::vector<nlohmann::json> screens = recorded_screens(rec);
        const auto shown = std::find_if(screens.begin(), screens.end(),
                                        [](const auto& screen) { return screen.at("mode") != 3; });
        ASSERT_NE(shown, screens.end());
        // After the picture, the key shows the folder's menu.
        ASSERT_NE(shown + 1, screens.end());
        EXPECT_EQ((shown + 1)->at("text").at(0).get<std::string>().find("Current Path = D:\\*.tga"),
                  14u);
    }

    // A picture the program refuses says why, and the menu follows.
    ScratchDir rec;
    Result r = velmoq(
        {"--display=headless", "--record", rec.typed(), (folder / "grey.tga").string()}, "\x1b");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "This is not a TARGA type 2 image.\nNo File Selected.  Exiting...\n");
    const std::vector<nlohmann::json> screens = recorded_screens(rec);
    ASSERT_GE(screens.size(), 2u);
    EXPECT_NE(screens[screens.size() - 2].at("text").at(0).get<std::string>().find("Current Path"),
              std::string::npos);
}

// A folder with no pictures ends as it always has; then the host names it
// on standard error. The status stays the program's.
TEST(Executable, AFolderWithoutPicturesIsNamed) {
    ScratchDir dir;
    const std::filesystem::path empty = dir.path() / "empty";
    const std::filesystem::path notes = dir.path() / "notes";
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(notes / "inner.tga");  // a folder, not a picture
    std::ofstream(notes / "read.me") << "x";
    dir.write("one.tga", picture());
    const struct {
        std::vector<std::string> args;
        std::string keys;
        std::string error;
    } cases[] = {
        {{empty.string()}, "", "velmoq: " + empty.string() + ": the folder holds no *.tga files\n"},
        {{notes.string()}, "", "velmoq: " + notes.string() + ": the folder holds no *.tga files\n"},
        {{},
         empty.string() + "\r",
         "velmoq: " + empty.string() + ": the folder holds no *.tga files\n"},
        {{dir.typed()}, "\x1b", ""},           // pictures, and ESC at the menu
        {{}, dir.typed() + "/missing\r", ""},  // no folder, so nothing to say of it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        std::vector<std::string> args{"--display=headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = velmoq(args, c.keys);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "\nNo File Selected.  Exiting...\n");
        EXPECT_EQ(r.err, c.error);
    }
}

// Several pictures of one folder open as the first alone does: it is shown
// first, the others are in the menu that follows. Pictures of several
// folders, a folder among them, or a file the menu would not list end at
// once with status 2, saying what is taken.
TEST(Executable, SeveralPicturesOfOneFolder) {
    ScratchDir dir;
    const std::filesystem::path other = dir.path() / "other";
    std::filesystem::create_directory(other);
    // The first given is shown at 640x480; the menu's first would be at 800x600.
    dir.write("b.tga", picture());
    dir.write("a.tga", tga_header({.width = 700, .height = 1}) + std::string(2100, '\x40'));
    dir.write("c.TGA", picture());
    dir.write("notes.txt", "");
    std::ofstream(other / "d.tga", std::ios::binary) << picture();
    const std::string at = dir.typed() + "/";
    const std::string taken = "velmoq takes one folder, or pictures of one folder";

    const struct {
        std::vector<std::string> operands;
        std::string error;  // what standard error says, or empty
    } cases[] = {
        {{at + "b.tga", at + "a.tga", at + "c.TGA"}, ""},
        {{at + "b.tga", at + "./c.TGA"}, ""},  // one folder, however spelled
        {{at + "b.tga", (other / "d.tga").string()},
         (other / "d.tga").string() + ": in another folder than " + at + "b.tga: " + taken},
        {{at + "b.tga", other.string()}, other.string() + ": a folder goes alone: " + taken},
        {{other.string(), at + "b.tga"}, other.string() + ": a folder goes alone: " + taken},
        {{at + "b.tga", at + "notes.txt"},
         at + "notes.txt: the menu lists only files named *.tga, and no hidden ones"},
        {{at + "b.tga", at + "gone.tga"}, at + "gone.tga: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operands.back());
        ScratchDir rec;
        std::vector<std::string> args{"--display=headless", "--record", rec.typed()};
        args.insert(args.end(), c.operands.begin(), c.operands.end());
        Result r = velmoq(args, "x\x1b");
        if (!c.error.empty()) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "velmoq: " + c.error + "\n");
            EXPECT_TRUE(std::filesystem::is_empty(rec.path()));
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<nlohmann::json> screens = recorded_screens(rec);
        const auto shown = std::find_if(screens.begin(), screens.end(),
                                        [](const auto& screen) { return screen.at("mode") != 3; });
        ASSERT_NE(shown, screens.end());
        EXPECT_EQ(shown->at("height"), 480);  // b.tga's mode, not a.tga's
        ASSERT_NE(shown + 1, screens.end());
        const std::string menu = (shown + 1)->at("text").dump();
        for (const char* name : {"A.TGA", "B.TGA", "C.TGA"}) {
            EXPECT_NE(menu.find(name), std::string::npos) << name;
        }
    }
}
