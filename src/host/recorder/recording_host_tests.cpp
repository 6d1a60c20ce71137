#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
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
    RecordingHost recording(slow, [&](const pc::VideoAdapter&) { ++records; });
    pc::Machine machine(recording);
    for (int i = 0; i < 3; ++i) {
        machine.wait_for_key();
        machine.keyboard().pop();
    }
    machine.keyboard().push(pc::ascii_key('t'));
    machine.wait_for_key();  // a key is waiting: no wait
    EXPECT_EQ(records, 3);
    EXPECT_THROW(machine.exit(0), pc::ProgramExit);
    EXPECT_EQ(records, 4);
}

namespace fs = std::filesystem;
using testing_support::ScratchDir;
using testing_support::slurp;

// Each file of `dir`, by name, with its bytes (a folder: "<folder>").
std::map<std::string, std::string> files_in(const fs::path& dir) {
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
            EXPECT_EQ(bytes.substr(1, 3), "PNG") << name;
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"0001.json", "0001.png", "0002.json", "0002.png"}));
}

// A write that fails leaves nothing of its screen: where the PNG's or the
// JSON's temporary file cannot be made (a folder holds its name), neither
// file of the pair is there.
TEST(DirectoryRecorder, AFailedWriteLeavesNoHalfOfAPair) {
    for (const char* blocked : {".0002.png.part", ".0002.json.part"}) {
        ScratchDir dir;
        fs::create_directory(dir.path() / blocked);
        render::ConsoleFont font;
        DirectoryRecorder recorder(dir.path(), font);
        SlowHost slow;
        pc::Machine machine(slow);
        recorder(machine.video());
        try {
            recorder(machine.video());
            ADD_FAILURE() << blocked << " was written over";
        } catch (const HostFailure& failure) {
            const std::string part = blocked;
            const std::string file = part.substr(1, part.size() - 1 - std::strlen(".part"));
            EXPECT_EQ(std::string(failure.what()),
                      "cannot write " + (dir.path() / file).string() + ": Is a directory");
        }
        std::vector<std::string> names;
        for (const auto& [name, bytes] : files_in(dir.path())) names.push_back(name);
        EXPECT_EQ(names, (std::vector<std::string>{blocked, "0001.json", "0001.png"})) << blocked;
    }
}

TEST(DirectoryRecorder, AFolderHoldingARecordingIsRefusedAndLeftAsItIs) {
    const struct {
        std::vector<std::string> files;
        std::string named;  // the file the refusal names; none: accepted
    } cases[] = {
        {{"0001.json", "0001.png", "0002.json"}, "0001.json"},
        {{"0007.png"}, "0007.png"},
        {{"notes.txt", "12345.json"}, "12345.json"},
        {{"notes.txt", "001.json", "0001.json.bak", "x0001.png", ".0001.png.part"}, ""},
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
