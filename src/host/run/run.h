#pragma once

#include <functional>
#include <optional>

#include "host/operand/operand_plan.h"
#include "host/recorder/recording_host.h"
#include "pc/host.h"
#include "pc/machine.h"

// Loads the viewer on `machine` as DOS would: the C library started on it
// and the program's state as at load time, ready for its main().
void load_velmoq(pc::Machine& machine);

namespace host {

// One run of the viewer: what shows it and what it is given. Nothing in it
// is used up by a run, so the same request, or the same display with a new
// operand, runs again on a fresh PC.
struct RunRequest {
    // The display host: the screen shown, the person's keys or the key
    // script's. Not owned; it outlives the run.
    pc::Host* display = nullptr;
    // A picture or folder to show first, typed for the person; a plan
    // without a reason against it.
    std::optional<OperandPlan> operand;
    // Given the screen each time the program waits for a key and at the end,
    // as --record records it (a DirectoryRecorder); none records nothing.
    RecordingHost::Record record;
    // Where what the program does with the host's files is noted, for the
    // display and for what is said after the run; none notes nothing.
    pc::dos::FileLog* files = nullptr;
    // Called with the fresh PC before the program is loaded: a hook on its
    // listings, a log of its interrupts.
    std::function<void(pc::Machine&)> prepare;
};

// Runs the viewer on a fresh PC as `request` asks, to its end: the exit
// status. A host's failure is thrown.
int run(const RunRequest& request);

}  // namespace host
