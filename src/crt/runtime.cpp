/*
 * Holds the machine that machine() returns; start() must run first, as the pointer begins null.
 */
#include "crt/runtime.h"

#include "crt/conio.h"
#include "crt/stdio.h"

namespace crt {

namespace {

pc::Machine* current = nullptr;

}  // namespace

void start(pc::Machine& machine) {
    current = &machine;
    open_stdio();
    open_conio();
}

pc::Machine& machine() {
    return *current;
}

}  // namespace crt
