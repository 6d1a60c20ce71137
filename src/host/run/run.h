#pragma once

#include "pc/machine.h"

// Loads the viewer on `machine` as DOS would: the C library started on it
// and the program's state as at load time, ready for its main().
void load_velmoq(pc::Machine& machine);

// Loads the viewer on `machine` and runs it to its end. Returns the exit
// status.
int run_velmoq(pc::Machine& machine);
