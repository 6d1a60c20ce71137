// The executable under hostile conditions for its host: key scripts that
// never end, that come live from a FIFO, that cannot be read; signals while
// it waits or records; a full disk and a folder that already holds a
// recording under --record.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/common/unique_fd.h"
#include "png_decode.h"
#include "viewer_harness.h"

namespace {

namespace fs = std::filesystem;

using namespace testing_support;
using namespace testing_support::keys;

// Whether `done` comes true within a minute (far beyond what it takes, even
// under a sanitizer on a loaded machine), asked every few milliseconds.
bool within_a_minute(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Checks that `dir` holds whole pairs of a recording only, and no
// temporary file: each NNNN.json parses and has its NNNN.png, a whole PNG
// (its signature, and its IEND chunk at the end), and the other way round.
// Returns how many pairs.
std::size_t expect_whole_pairs(const fs::path& dir) {
    static const std::string png_start("\x89PNG\r\n\x1a\n", 8);
    static const std::string png_end("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    std::size_t pairs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::path name = entry.path().filename();
        fs::path other = entry.path();
        if (name.extension() == ".json") {
            other.replace_extension(".png");
            EXPECT_NO_THROW(nlohmann::json::parse(slurp(entry.path()))) << name;
            ++pairs;
        } else if (name.extension() == ".png") {
            other.replace_extension(".json");
            const std::string png = slurp(entry.path());
            EXPECT_TRUE(png.starts_with(png_start) && png.ends_with(png_end)) << name;
        } else {
            ADD_FAILURE() << "not a recording's file: " << name;
        }
        EXPECT_TRUE(fs::exists(other)) << name << " without " << other.filename();
    }
    return pairs;
}

// Whether a JSON of the recording in `dir` shows `text` on row `row` (1-based).
bool recorded(const fs::path& dir, int row, const std::string& text) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        try {
            const auto screen = nlohmann::json::parse(slurp(entry.path()));
            if (screen.contains("text") &&
                screen["text"][row - 1].get<std::string>().find(text) != std::string::npos) {
                return true;
            }
        } catch (const nlohmann::json::exception&) {
            // Written as it was read: it counts once it is whole.
        }
    }
    return false;
}

bool shows_menu(const fs::path& dir) {
    return recorded(dir, 24, "<TAB> Next");
}

// A folder with one picture, for the menu to list.
struct PictureFolder {
    PictureFolder() {
        dir.write("pic.tga", tga_header({.width = 4, .height = 2}) + std::string(24, '\xF8'));
    }
    ScratchDir dir;
};

TEST(KeyScriptFile, ThatCannotBeOpenedOrReadIsNamedWithTheReason) {
    ScratchDir dir;
    dir.write("locked", "\x1b");
    chmod((dir.path() / "locked").c_str(), 0);
    const struct {
        fs::path keys;
        int status;
        std::string reason;
        bool as_root;
    } cases[] = {
        {dir.path() / "missing", 2, "No such file or directory", true},
        {dir.path() / "locked", 2, "Permission denied", false},
        // A folder opens, and fails at its first read: the host's failure.
        {dir.path(), 4, "Is a directory", true},
    };
    for (const auto& c : cases) {
        if (!c.as_root && geteuid() == 0) {
            std::cout << "skipped " << c.keys << ": root reads a file without read permission\n";
            continue;
        }
        const ProcessRun r =
            run_process(velmoq_command({"--display=headless", "--keys", c.keys.string()}));
        EXPECT_EQ(r.status, c.status) << c.keys;
        EXPECT_EQ(r.err,
                  "velmoq: cannot read the key script " + c.keys.string() + ": " + c.reason + "\n");
    }
}

// /dev/zero is an endless run of extended keys with scan code 0, which the
// path prompt ignores: the run goes on, reading the script as it asks for
// keys, in the memory of a few reads, until a signal ends it.
TEST(KeyScriptFile, AnEndlessScriptRunsInBoundedMemoryUntilASignal) {
    ScratchDir empty;
    StartedProcess run(velmoq_command({"--display=headless", "--keys", "/dev/zero"}), "",
                       empty.path());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(run.running());
    // The most memory it has held so far.
    std::ifstream status("/proc/" + std::to_string(run.pid()) + "/status");
    long peak_kib = -1;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) peak_kib = std::stol(line.substr(6));
    }
    EXPECT_GT(peak_kib, 0);
    EXPECT_LT(peak_kib, 128 * 1024) << "KiB, after a second of /dev/zero";
    run.signal(SIGTERM);
    const ProcessRun ended = run.wait();
    EXPECT_EQ(ended.status, 128 + SIGTERM);
    EXPECT_EQ(ended.err, "");
}

// The viewer run headless on `folder`, its keys from a FIFO that the test
// writes, recording into `rec`.
class LiveRun {
  public:
    LiveRun(const ScratchDir& folder, const ScratchDir& rec)
        : fifo_(make_fifo(fifo_dir_.path() / "keys")),
          run_(velmoq_command({"--display=headless", "--keys", fifo_.string(), "--record",
                               rec.typed(), folder.typed()})) {
        // The FIFO has a reader once the viewer has opened its script.
        EXPECT_TRUE(within_a_minute([this] {
            writer_.reset(open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
            return static_cast<bool>(writer_);
        }));
    }

    void type(const std::string& keys) {
        EXPECT_EQ(write(writer_.get(), keys.data(), keys.size()),
                  static_cast<ssize_t>(keys.size()));
    }
    void close() { writer_.reset(); }
    StartedProcess& process() { return run_; }

  private:
    static fs::path make_fifo(const fs::path& path) {
        if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("no FIFO here");
        return path;
    }

    ScratchDir fifo_dir_;
    fs::path fifo_;
    StartedProcess run_;
    host::UniqueFd writer_;
};

TEST(KeyScriptFifo, DrivesTheRunLive) {
    PictureFolder folder;
    ScratchDir rec;
    LiveRun live(folder.dir, rec);
    // The directory operand is typed for the person: the menu comes with
    // no key written, and the header screen after one, while the writer
    // still holds the FIFO open.
    EXPECT_TRUE(within_a_minute([&] { return shows_menu(rec.path()); }));
    live.type(std::string(1, ret));
    EXPECT_TRUE(within_a_minute([&] { return recorded(rec.path(), 2, "Header Description"); }));
    EXPECT_TRUE(live.process().running());
    live.type(std::string(" x") + esc);
    live.close();
    const ProcessRun ended = live.process().wait();
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_EQ(ended.out, farewell);
    expect_whole_pairs(rec.path());
}

TEST(KeyScriptFifo, AnEndingSignalWhileItWaitsEndsTheRunWithWholePairs) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        PictureFolder folder;
        ScratchDir rec;
        LiveRun live(folder.dir, rec);
        EXPECT_TRUE(within_a_minute([&] { return shows_menu(rec.path()); }));
        live.process().signal(signal);
        const ProcessRun ended = live.process().wait();
        EXPECT_FALSE(ended.hung);
        EXPECT_EQ(ended.status, 128 + signal);
        EXPECT_EQ(ended.err, "");
        EXPECT_GE(expect_whole_pairs(rec.path()), 2u);
    }
}

// SIGTERM while the recorder writes screen after screen (each TAB moves
// the menu's cursor): the run ends after whole pairs only, at a few moments.
TEST(Recorder, ASignalWhileItWritesLeavesWholePairsOnly) {
    PictureFolder folder;
    const std::string tabs(100000, tab);
    for (const int screens : {3, 20, 60}) {
        ScratchDir rec;
        StartedProcess run(
            velmoq_command({"--display=headless", "--record", rec.typed(), folder.dir.typed()}),
            tabs);
        EXPECT_TRUE(within_a_minute([&] {
            char name[16];
            std::snprintf(name, sizeof name, "%04d.png", screens);
            return fs::exists(rec.path() / name);
        }));
        run.signal(SIGTERM);
        const ProcessRun ended = run.wait();
        EXPECT_EQ(ended.status, 128 + SIGTERM);
        EXPECT_EQ(ended.err, "");
        EXPECT_GE(expect_whole_pairs(rec.path()), static_cast<std::size_t>(screens));
    }
}

// A folder of 64 KiB (a tmpfs in a mount namespace of its own, which takes
// root) fills after a few screens: the run ends as the host's failure,
// naming the file and the reason, and leaves whole pairs only.
TEST(Recorder, OnAFullDiskEndsWithStatusFourAndWholePairsOnly) {
    PictureFolder folder;
    ScratchDir rec;
    ScratchDir kept;  // the recording, copied out before the mount goes
    const std::vector<std::string> on_small_disk = testing_support::in_own_mounts(
        "rec=$0 kept=$1; shift; mount -t tmpfs -o size=64k none \"$rec\" || exit 99; \"$@\"; "
        "status=$?; cp -a \"$rec\"/. \"$kept\" && exit $status",
        {rec.typed(), kept.typed()});
    std::vector<std::string> probe = on_small_disk;
    probe.push_back("true");
    const ProcessRun probed = run_process(probe);
    if (probed.status != 0) {
        GTEST_SKIP() << "no small tmpfs here (it takes root and a mount namespace; status "
                     << probed.status << "): " << probed.err;
    }
    std::vector<std::string> command = on_small_disk;
    for (const std::string& word :
         velmoq_command({"--display=headless", "--record", rec.typed(), folder.dir.typed()})) {
        command.push_back(word);
    }
    const ProcessRun r = run_process(command, std::string(200, tab) + esc);
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_TRUE(r.err.starts_with("velmoq: cannot write " + rec.typed() + "/0")) << r.err;
    EXPECT_TRUE(r.err.ends_with(": No space left on device\n")) << r.err;
    EXPECT_GE(expect_whole_pairs(kept.path()), 1u);
}

// Checks that each screen of the recording in `dir` that has its JSON is
// whole and one screen: its PNG is there and decodes, at the size the JSON
// gives (a text screen's 720x400). A PNG without its JSON is a screen
// not finished: at most `unfinished` of them. No other file is there, no
// draft either. Returns how many screens have their JSON.
std::size_t expect_finished_screens(const fs::path& dir, std::size_t unfinished) {
    std::size_t screens = 0;
    std::size_t pictures = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::path name = entry.path().filename();
        if (name.extension() == ".png") {
            ++pictures;
            continue;
        }
        if (name.extension() != ".json") {
            ADD_FAILURE() << "not a recording's file: " << name;
            continue;
        }
        ++screens;
        fs::path picture = entry.path();
        picture.replace_extension(".png");
        if (!fs::exists(picture)) {
            ADD_FAILURE() << name << " without its PNG";
            continue;
        }
        try {
            const auto screen = nlohmann::json::parse(slurp(entry.path()));
            const std::pair<int, int> size =
                screen.contains("text")
                    ? std::pair(720, 400)
                    : std::pair(screen["width"].get<int>(), screen["height"].get<int>());
            const render::RgbImage image = decode_png(slurp(picture));
            EXPECT_EQ(std::pair(image.width, image.height), size)
                << name << " and its PNG are not one screen";
        } catch (const std::exception& error) {
            ADD_FAILURE() << name << ": " << error.what();
        }
    }
    EXPECT_LE(pictures - screens, unfinished) << "PNGs without their JSON in " << dir;
    return screens;
}

// A recording folder `rec` made in a scratch folder, and a file elsewhere
// for planted links to point at.
struct RecordingBait {
    RecordingBait() {
        elsewhere.write("target", "the person's own");
        fs::create_directory(rec);
    }
    fs::path target() const { return elsewhere.path() / "target"; }
    // Whether the target is as it was, and alone in its folder.
    bool untouched() const {
        return slurp(target()) == "the person's own" &&
               std::distance(fs::directory_iterator(elsewhere.path()), {}) == 1;
    }

    PictureFolder folder;
    ScratchDir dir;
    ScratchDir elsewhere;
    const fs::path rec = dir.path() / "rec";
};

// Links planted under the names the recorder would give its files, or
// leave as drafts, and the folder itself as a link: the run is refused
// before it starts, and no link's target is touched.
TEST(Recorder, APlantedLinkIsRefusedAndItsTargetUntouched) {
    for (const char* planted : {"0001.png", "0001.json", ".0001.png.part", ".0001.json.part", ""}) {
        RecordingBait bait;
        const fs::path& rec = bait.rec;
        const std::string name = planted;
        if (name.empty()) {
            fs::remove(rec);
            fs::create_directory_symlink(bait.elsewhere.path(), rec);
        } else {
            fs::create_symlink(bait.target(), rec / name);
        }
        const ProcessRun r = run_process(velmoq_command({"--display=headless", "--record",
                                                         rec.string(), bait.folder.dir.typed()}),
                                         std::string(1, esc));
        EXPECT_EQ(r.status, 2) << planted;
        EXPECT_EQ(r.err, name.empty() ? "velmoq: the recording folder " + rec.string() +
                                            " is a symbolic link, which the recorder does not "
                                            "follow\n"
                                      : "velmoq: the recording folder " + rec.string() +
                                            " already holds a recording (" + name +
                                            "); record into an empty or new folder\n");
        EXPECT_TRUE(bait.untouched()) << planted;
    }
}

// A name taken by a link while the run goes on ends it with status 4 and
// the reason; the link and its target stay as they were.
TEST(Recorder, ANameTakenMeanwhileEndsTheRunWithStatusFour) {
    PictureFolder folder;
    ScratchDir rec;
    RecordingBait bait;
    LiveRun live(folder.dir, rec);
    // The prompt, and the menu as the second screen.
    EXPECT_TRUE(within_a_minute([&] { return shows_menu(rec.path()); }));
    fs::create_symlink(bait.target(), rec.path() / "0003.png");
    live.type(std::string(1, ret));
    const ProcessRun ended = live.process().wait();
    EXPECT_EQ(ended.status, 4);
    EXPECT_EQ(ended.err,
              "velmoq: cannot write " + (rec.path() / "0003.png").string() + ": File exists\n");
    EXPECT_TRUE(fs::is_symlink(rec.path() / "0003.png"));
    EXPECT_TRUE(bait.untouched());
}

// The recording folder renamed and replaced by a link while the run goes
// on: the screens still go into the folder, never into the link's target.
TEST(Recorder, AFolderReplacedByALinkMidRunKeepsItsScreens) {
    RecordingBait bait;
    const fs::path& rec = bait.rec;
    StartedProcess run(
        velmoq_command({"--display=headless", "--record", rec.string(), bait.folder.dir.typed()}),
        std::string(2000, tab) + esc);
    EXPECT_TRUE(within_a_minute([&] { return fs::exists(rec / "0003.json"); }));
    fs::rename(rec, bait.dir.path() / "moved");
    fs::create_directory_symlink(bait.elsewhere.path(), rec);
    const ProcessRun ended = run.wait();
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_TRUE(bait.untouched());
    EXPECT_GT(expect_finished_screens(bait.dir.path() / "moved", 0), 2000u);
}

// Two runs into one folder started at once, again and again: one is
// refused before it starts, and the folder holds the other's screens
// only: the menu's, or the picture's of the run that shows it.
TEST(Recorder, OfTwoRunsIntoOneFolderOneIsRefused) {
    PictureFolder folder;
    for (int round = 0; round < 10; ++round) {
        ScratchDir rec;
        StartedProcess menu(
            velmoq_command({"--display=headless", "--record", rec.typed(), folder.dir.typed()}),
            std::string(40, tab) + esc);
        StartedProcess picture(velmoq_command({"--display=headless", "--record", rec.typed(),
                                               (folder.dir.path() / "pic.tga").string()}),
                               std::string(" ") + esc);
        const ProcessRun first = menu.wait();
        const ProcessRun second = picture.wait();
        const bool menu_ran = first.status == 0;
        EXPECT_EQ(first.status + second.status, 2) << first.err << second.err;
        const std::string refusal = menu_ran ? second.err : first.err;
        EXPECT_TRUE(refusal == "velmoq: another run is recording into the recording folder " +
                                   rec.typed() + "\n" ||
                    refusal.starts_with("velmoq: the recording folder " + rec.typed() +
                                        " already holds a recording"))
            << refusal;
        EXPECT_EQ(expect_finished_screens(rec.path(), 0), menu_ran ? 43u : 4u) << round;
    }
}

// SIGKILL at random moments of a run that records screen after screen:
// every screen with its JSON has its whole PNG, of its size; a PNG without
// its JSON, the screen being written, is all it leaves besides.
TEST(Recorder, SigkillLeavesFinishedScreensAndAtMostOneUnfinished) {
    PictureFolder folder;
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 20; ++round) {
        ScratchDir rec;
        StartedProcess run(
            velmoq_command({"--display=headless", "--record", rec.typed(), folder.dir.typed()}),
            std::string(100000, tab));
        EXPECT_TRUE(within_a_minute([&] { return fs::exists(rec.path() / "0001.json"); }));
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution(0, 300000)(random)));
        run.signal(SIGKILL);
        EXPECT_EQ(run.wait().status, 128 + SIGKILL);
        EXPECT_GE(expect_finished_screens(rec.path(), 1), 1u) << round;
    }
}

// Each file of `dir` with its bytes and modification time.
std::map<std::string, std::string> files_with_times(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files[entry.path().filename().string()] =
            slurp(entry.path()) +
            std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count());
    }
    return files;
}

// A second run into the folder of a first is refused before the program
// starts and before its display opens (the key script is not even looked
// at), and the first run's files stay as they were.
TEST(Recorder, AFolderThatHoldsARecordingIsRefused) {
    PictureFolder folder;
    ScratchDir rec;
    const ProcessRun first = run_process(
        velmoq_command({"--display=headless", "--record", rec.typed(), folder.dir.typed()}),
        std::string(1, esc));
    ASSERT_EQ(first.status, 0) << first.err;
    const auto before = files_with_times(rec.path());
    const ProcessRun second = run_process(
        velmoq_command({"--display=headless", "--keys", "/nonexistent", "--record", rec.typed()}));
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.err, "velmoq: the recording folder " + rec.typed() +
                              " already holds a recording (0001.json); record into an empty or "
                              "new folder\n");
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(files_with_times(rec.path()), before);
}

}  // namespace
