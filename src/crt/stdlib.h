#pragma once

// What a DOS compiler's <stdlib.h> gives this program: exit.

namespace crt {

// Flushes standard output, closes every stream, and ends the program with
// `status`, unwinding to whoever ran it.
[[noreturn]] void exit(int status);

}  // namespace crt
