#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string_view>

#include "pc/machine.h"

namespace {

// A host whose keys never come: each wait ends the run with `ends_with`,
// or throws when that is unset. Notes the status it is told at the end.
class WaitingHost final : public pc::Host {
  public:
    void present(const pc::VideoAdapter&) override {}
    std::optional<int> pump(pc::Keyboard&, const pc::VideoAdapter&, bool) override {
        if (!ends_with) throw std::runtime_error("the display went away");
        return ends_with;
    }
    std::optional<int> pause(pc::Keyboard&, const pc::VideoAdapter&, unsigned) override {
        return std::nullopt;
    }
    void standard_output(std::string_view) override {}
    void finished(const pc::VideoAdapter&, int status) override { finished_with = status; }

    std::optional<int> ends_with;
    std::optional<int> finished_with;
};

// The machine the programs below run on, as the C library holds its own.
pc::Machine* running = nullptr;

// A routine of the program's, called by its main.
void exits_from_a_routine() {
    running->exit(3);
}

struct Program {
    const char* what;
    void (*main)();
    std::optional<int> host_ends_with;
    int status;
};

TEST(Machine, RunsAProgramToItsExitFromWhereverItIs) {
    const Program programs[] = {
        {"exit from a routine", [] { exits_from_a_routine(); }, std::nullopt, 3},
        {"the host ends the wait", [] { running->wait_for_key(); }, 130, 130},
        {"main returns", [] {}, std::nullopt, 0},
    };
    for (const Program& program : programs) {
        WaitingHost host;
        host.ends_with = program.host_ends_with;
        pc::Machine machine(host);
        running = &machine;
        EXPECT_EQ(machine.run(program.main), program.status) << program.what;
        if (program.status != 0) {
            EXPECT_EQ(host.finished_with, program.status) << program.what;
        }
    }
}

TEST(Machine, AHostsFailureLeavesTheRunAndExitThenThrows) {
    WaitingHost host;
    pc::Machine machine(host);
    running = &machine;
    EXPECT_THROW(machine.run([] { running->wait_for_key(); }), std::runtime_error);
    // The run has ended: an exit now has no run to go back to.
    try {
        machine.exit(1);
        FAIL() << "exit returned";
    } catch (const pc::ProgramExit& end) {
        EXPECT_EQ(end.status, 1);
    }
}

}  // namespace
