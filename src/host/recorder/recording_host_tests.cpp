#include <gtest/gtest.h>

#include "host/recorder/recording_host.h"
#include "pc/hardware/keyboard.h"
#include "pc/machine.h"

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

}  // namespace
}  // namespace host
