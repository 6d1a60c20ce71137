#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "host/common/host_failure.h"
#include "host/recorder/recording_host.h"
#include "pc/hardware/keyboard.h"
#include "pc/machine.h"
#include "viewer_harness.h"

namespace host {
namespace {

// Hands out keys, but only on every second pump, as a display does when
// other events wake it.
class SlowHost final : public pc::Host {
  public:
    void present(const pc::VideoAdapter&) override {}
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter&, bool) override {
        // Pumps 1, 3 and 5 bring nothing, and pumps 2, 4 and 6 push a 'k', so a wait that starts
        // on an odd pump needs two of them.
        if (++pumps_ % 2 == 0) keys.push(pc::ascii_key('k'));
        return std::nullopt;
    }
    std::optional<int> pause(pc::Keyboard&, const pc::VideoAdapter&, unsigned) override {
        return std::nullopt;
    }
    void standard_output(std::string_view) override {}
    void finished(const pc::VideoAdapter&, int) override {}

  private:
    int pumps_ = 0;
};

TEST(RecordingHost, RecordsOncePerWaitAndAtTheEnd) {
    SlowHost slow;
    int records = 0;
    // The counter is captured by reference, so it must outlive the host that calls the lambda.
    RecordingHost recording(slow, [&](const pc::VideoAdapter&) { ++records; });
    pc::Machine machine(recording);
    // In each round the first pump finds the buffer empty and shown_ set, so it records and clears
    // shown_. The second finds shown_ clear and does not, which makes three records for three
    // waits, not six.
    for (int i = 0; i < 3; ++i) {
        machine.wait_for_key();
        // Takes the 'k' out again; left in the buffer, it would keep the next round from being a
        // wait at all.
        machine.keyboard().pop();
    }
    machine.keyboard().push(pc::ascii_key('t'));
    machine.wait_for_key();  // a key is waiting: no wait
    EXPECT_EQ(records, 3);
    // The fourth record comes from finished(), which records whatever shown_ says.
    EXPECT_THROW(machine.exit(0), pc::ProgramExit);
    EXPECT_EQ(records, 4);
}

namespace fs = std::filesystem;
using testing_support::ScratchDir;
using testing_support::slurp;

// Each file of `dir`, by name, with its bytes (a folder: "<folder>").
std::map<std::string, std::string> files_in(const fs::path& dir) {
    // A map keeps the names sorted, so the comparisons below do not depend on the order in which
    // the directory is listed.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files[entry.path().filename().string()] =
            entry.is_directory() ? "<folder>" : slurp(entry.path());
    }
    return files;
}

// A recorder into `dir` that has recorded `screens` screens of a fresh
// machine's text mode.
void record_screens(const fs::path& dir, int screens) {
    // Made without arguments, it looks for the Debian font files, and DirectoryRecorder throws
    // HostFailure when none can be loaded, so these tests need one installed. It is declared
    // before the recorder, which keeps a reference to its font.
    render::ConsoleFont font;
    DirectoryRecorder recorder(dir, font);
    SlowHost slow;
    pc::Machine machine(slow);
    for (int i = 0; i < screens; ++i) recorder(machine.video());
}

TEST(DirectoryRecorder, WritesWholePairsAndNoTemporaryFile) {
    ScratchDir dir;
    record_screens(dir.path(), 2);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files_in(dir.path())) {
        names.push_back(name);
        if (name.ends_with(".json")) {
            EXPECT_NO_THROW(nlohmann::json::parse(bytes)) << name;
        } else {
            // A PNG file starts with the byte 0x89 and then the letters "PNG", hence the three
            // bytes from offset 1.
            EXPECT_EQ(bytes.substr(1, 3), "PNG") << name;
        }
    }
    // Sorted by name, so each JSON precedes its PNG although it is written after it.
    EXPECT_EQ(names, (std::vector<std::string>{"0001.json", "0001.png", "0002.json", "0002.png"}));
}

// A recorder into the new folder `rec` of a scratch folder that has
// recorded the first screen of a fresh machine, and a file elsewhere for
// links to point at.
struct FirstScreenRecorded {
    explicit FirstScreenRecorded(DirectoryRecorder::Drafts drafts)
        : recorder(rec, font, drafts), machine(slow) {
        elsewhere.write("target", "the person's own");
        recorder(machine.video());
    }

    ScratchDir dir;
    ScratchDir elsewhere;
    const fs::path rec = dir.path() / "rec";
    render::ConsoleFont font;
    DirectoryRecorder recorder;
    SlowHost slow;
    pc::Machine machine;
};

constexpr DirectoryRecorder::Drafts both_drafts[] = {
    DirectoryRecorder::Drafts::unnamed_where_possible, DirectoryRecorder::Drafts::named};

// A name found taken as the recorder comes to it, by a link, a file or a
// folder, ends the screen with the reason: what is there stays as it was,
// the link's target too, and nothing of that screen is left.
TEST(DirectoryRecorder, ANameFoundTakenIsNeverWrittenOver) {
    for (const DirectoryRecorder::Drafts drafts : both_drafts) {
        for (const char* taken : {"0002.png", "0002.json"}) {
            for (const char* kind : {"link", "file", "folder"}) {
                FirstScreenRecorded run(drafts);
                const fs::path& rec = run.rec;
                const std::string what = std::string(kind) + " " + taken;
                if (kind == std::string("link")) {
                    fs::create_symlink(run.elsewhere.path() / "target", rec / taken);
                } else if (kind == std::string("file")) {
                    std::ofstream(rec / taken) << "kept";
                } else {
                    fs::create_directory(rec / taken);
                }
                const auto before = files_in(rec);
                try {
                    run.recorder(run.machine.video());
                    ADD_FAILURE() << what << " was written over";
                } catch (const HostFailure& failure) {
                    EXPECT_EQ(std::string(failure.what()),
                              "cannot write " + (rec / taken).string() + ": File exists")
                        << what;
                }
                EXPECT_EQ(files_in(rec), before) << what;
                EXPECT_EQ(slurp(run.elsewhere.path() / "target"), "the person's own") << what;
                if (kind == std::string("link")) {
                    EXPECT_TRUE(fs::is_symlink(rec / taken));
                }
            }
        }
    }
}

// The folder is held from the start: renamed and replaced by a link
// meanwhile, the screens still go into it, never into the link's target.
TEST(DirectoryRecorder, AFolderReplacedByALinkKeepsItsScreens) {
    for (const DirectoryRecorder::Drafts drafts : both_drafts) {
        FirstScreenRecorded run(drafts);
        fs::rename(run.rec, run.dir.path() / "moved");
        fs::create_directory_symlink(run.elsewhere.path(), run.rec);
        run.recorder(run.machine.video());
        EXPECT_EQ(files_in(run.elsewhere.path()).size(), 1u);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : files_in(run.dir.path() / "moved")) names.push_back(name);
        EXPECT_EQ(names,
                  (std::vector<std::string>{"0001.json", "0001.png", "0002.json", "0002.png"}));
    }
}

// The folder is made with the missing folders it lies in, however its
// path is written; a folder that lies in a file is not made, said why.
TEST(DirectoryRecorder, MakesItsFolderWithTheFoldersItLiesIn) {
    ScratchDir dir;
    dir.write("file", "");
    render::ConsoleFont font;
    for (const char* path : {"a/b/c", "d//e/", "./f/../g/h", "a/b/c/i"}) {
        record_screens(dir.path() / path, 1);
        EXPECT_EQ(files_in(dir.path() / path).size(), 2u) << path;
    }
    try {
        DirectoryRecorder recorder(dir.typed() + "/file/j/k", font);
        ADD_FAILURE() << "made a folder in a file";
    } catch (const HostFailure& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "cannot make the recording folder " + dir.typed() + "/file/j/k: Not a directory");
    }
}

// A second recorder into a folder held by a first is refused, and the
// folder is free again once the first has ended.
TEST(DirectoryRecorder, OneRecorderAtATimeInAFolder) {
    ScratchDir dir;
    render::ConsoleFont font;
    {
        DirectoryRecorder first(dir.path(), font);
        try {
            DirectoryRecorder second(dir.path(), font);
            ADD_FAILURE() << "two recorders in one folder";
        } catch (const RefusedOptions& refusal) {
            EXPECT_EQ(std::string(refusal.what()),
                      "another run is recording into the recording folder " + dir.typed());
        }
    }
    EXPECT_NO_THROW(DirectoryRecorder(dir.path(), font));
}

// A link as the folder itself is not followed, wherever it points.
TEST(DirectoryRecorder, AFolderThatIsALinkIsRefused) {
    ScratchDir dir;
    fs::create_directory(dir.path() / "real");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "rec");
    render::ConsoleFont font;
    try {
        DirectoryRecorder recorder(dir.path() / "rec", font);
        ADD_FAILURE() << "followed the link";
    } catch (const RefusedOptions& refusal) {
        EXPECT_EQ(std::string(refusal.what()), "the recording folder " +
                                                   (dir.path() / "rec").string() +
                                                   " is a symbolic link, which the recorder "
                                                   "does not follow");
    }
    EXPECT_TRUE(files_in(dir.path() / "real").empty());
}

// Another process plants links under the names the recorder comes to, as
// it records screen after screen: each screen is written whole or refused
// with the reason, and no link's target is ever written.
TEST(DirectoryRecorder, LinksPlantedWhileItRecordsAreNeverFollowed) {
    for (const DirectoryRecorder::Drafts drafts : both_drafts) {
        ScratchDir dir;
        ScratchDir elsewhere;
        elsewhere.write("target", "the person's own");
        render::ConsoleFont font;
        DirectoryRecorder recorder(dir.path(), font, drafts);
        std::atomic<bool> done{false};
        // Each fifth screen's PNG or JSON, planted as the screen before it
        // is written: now before the recorder comes to it, now after.
        std::thread planter([&] {
            for (unsigned n = 5; n <= 300 && !done; n += 5) {
                char before[32];
                char name[32];
                std::snprintf(before, sizeof before, "%04u.png", n - 1);
                std::snprintf(name, sizeof name, n % 2 == 0 ? "%04u.json" : "%04u.png", n);
                while (!done && !fs::exists(fs::symlink_status(dir.path() / before))) {
                    std::this_thread::yield();
                }
                std::error_code ignored;
                fs::create_symlink(elsewhere.path() / "target", dir.path() / name, ignored);
            }
        });
        SlowHost slow;
        pc::Machine machine(slow);
        int refused = 0;
        for (int i = 0; i < 300; ++i) {
            try {
                recorder(machine.video());
            } catch (const HostFailure& failure) {
                EXPECT_TRUE(std::string(failure.what()).ends_with(": File exists"))
                    << failure.what();
                ++refused;
            }
        }
        done = true;
        planter.join();
        EXPECT_EQ(slurp(elsewhere.path() / "target"), "the person's own");
        EXPECT_EQ(files_in(elsewhere.path()).size(), 1u);
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            ASSERT_FALSE(name.starts_with('.')) << name;
            if (entry.is_symlink()) continue;
            // A whole file of the recorder's, and its pair beside it.
            fs::path other = entry.path();
            other.replace_extension(name.ends_with(".png") ? ".json" : ".png");
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(other))) << name;
            if (name.ends_with(".json")) {
                EXPECT_NO_THROW(nlohmann::json::parse(slurp(entry.path()))) << name;
            }
        }
        EXPECT_GT(refused, 0) << "no link came in time";
    }
}

// Named drafts are dot-names no one can guess, and none is left after.
TEST(DirectoryRecorder, NamedDraftsLeaveNothingBehind) {
    ScratchDir dir;
    render::ConsoleFont font;
    DirectoryRecorder recorder(dir.path(), font, DirectoryRecorder::Drafts::named);
    SlowHost slow;
    pc::Machine machine(slow);
    recorder(machine.video());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files_in(dir.path())) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"0001.json", "0001.png"}));
}

TEST(DirectoryRecorder, AFolderHoldingARecordingIsRefusedAndLeftAsItIs) {
    const struct {
        std::vector<std::string> files;
        std::string named;  // the file the refusal names; none: accepted
    } cases[] = {
        {{"0001.json", "0001.png", "0002.json"}, "0001.json"},
        {{"0007.png"}, "0007.png"},
        {{"notes.txt", "12345.json"}, "12345.json"},
        // A draft a killed run left.
        {{"notes.txt", ".0003.png.k2j4h5g6f7d8"}, ".0003.png.k2j4h5g6f7d8"},
        {{".0001.json.part"}, ".0001.json.part"},
        {{"notes.txt", "001.json", "0001.json.bak", "x0001.png", ".0001.png", "..0001.png.x",
          ".0001.txt.x"},
         ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        for (const std::string& file : c.files) dir.write(file, "kept " + file);
        const auto before = files_in(dir.path());
        render::ConsoleFont font;
        try {
            DirectoryRecorder recorder(dir.path(), font);
            EXPECT_EQ(c.named, "") << "accepted";
        } catch (const RefusedOptions& refusal) {
            EXPECT_EQ(std::string(refusal.what()), "the recording folder " + dir.typed() +
                                                       " already holds a recording (" + c.named +
                                                       "); record into an empty or new folder");
        }
        EXPECT_EQ(files_in(dir.path()), before);
    }
}

}  // namespace
}  // namespace host
