#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Says what a fuzz pass found wrong, and aborts, for the fuzzer to keep the
// input.
[[noreturn]] inline void fault(const std::string& what) {
    std::fprintf(stderr, "fuzz pass: %s\n", what.c_str());
    std::abort();
}
