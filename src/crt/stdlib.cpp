/*
 * Flushes and closes first, because machine().exit does not return.
 */
#include "crt/stdlib.h"

#include "crt/runtime.h"
#include "crt/stdio.h"

namespace crt {

void exit(int status) {
    close_stdio();
    machine().exit(status);
}

}  // namespace crt
