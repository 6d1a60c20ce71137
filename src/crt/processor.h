#pragma once

// What the processor under the machine offers the program's fast loops.

namespace crt {

// Whether the processor runs AVX2, as the system's C library found at its
// start (no CPUID of the program's own, which a virtual machine traps);
// false on others than x86-64.
bool has_avx2();

}  // namespace crt
