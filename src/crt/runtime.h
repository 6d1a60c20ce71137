#pragma once

#include "pc/machine.h"

namespace crt {

// Starts the C library on `machine`, as a program's start-up code does:
// no stream open, standard output empty, the console's colours those of
// the cell under the cursor. From then on the program reaches
// the machine only through the library.
void start(pc::Machine& machine);

// The machine the program was started on: the one pointer to it.
pc::Machine& machine();

}  // namespace crt
