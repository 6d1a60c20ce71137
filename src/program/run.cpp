/*
 * Attaches the machine before the startups and turns the ProgramExit that ends velmoq_main into
 * the returned status.
 */
#include "program/run.h"

#include "pc/dos.h"
#include "program/console.h"
#include "program/plothi.h"
#include "program/velmoq.h"

int run_velmoq(pc::Machine& machine) {
    dos::attach(machine);
    console_startup();
    plothi_startup();
    try {
        velmoq_main();
    } catch (const pc::ProgramExit& end) {
        return end.status;
    }
}
