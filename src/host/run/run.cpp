#include "host/run/run.h"

#include "crt/runtime.h"
#include "host/operand/typing_host.h"
#include "program/plothi.h"
#include "program/velmoq.h"

void load_velmoq(pc::Machine& machine) {
    crt::start(machine);
    plothi_startup();
}

namespace host {

int run(const RunRequest& request) {
    // The operand's keys are typed before the person's, and the recorder
    // sees the screen as the display shows it.
    pc::Host* shown = request.display;
    std::optional<TypingHost> typing;
    if (request.operand) {
        typing.emplace(*shown, request.operand->keys);
        shown = &*typing;
    }
    std::optional<RecordingHost> recording;
    if (request.record) {
        recording.emplace(*shown, request.record);
        shown = &*recording;
    }
    pc::Machine machine(*shown, request.files);
    if (request.prepare) request.prepare(machine);
    if (request.operand) request.operand->mount(machine);
    load_velmoq(machine);
    return machine.run(velmoq_main);
}

}  // namespace host
