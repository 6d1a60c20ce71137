/*
 * Starts the C runtime, then the program, whose exit arrives as a thrown ProgramExit carrying the
 * status.
 */
#include "host/run/run.h"

#include "crt/runtime.h"
#include "program/plothi.h"
#include "program/velmoq.h"

void load_velmoq(pc::Machine& machine) {
    crt::start(machine);
    plothi_startup();
}

int run_velmoq(pc::Machine& machine) {
    load_velmoq(machine);
    try {
        velmoq_main();
    } catch (const pc::ProgramExit& end) {
        return end.status;
    }
}
