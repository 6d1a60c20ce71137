#pragma once

#include "pc/machine.h"

// Loads the viewer on `machine` and runs it to its end, as DOS would:
// the program's state as at load time, then its main(). Returns the exit
// status.
int run_velmoq(pc::Machine& machine);
