#pragma once

// What a DOS compiler's <stdlib.h> gives this program: exit.

namespace crt {

// Flushes standard output, closes every stream, and ends the program with
// `status`: the PC goes back to where it started it (pc::Machine::exit).
[[noreturn]] void exit(int status);

}  // namespace crt
