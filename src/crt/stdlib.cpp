#include "crt/stdlib.h"

#include "crt/runtime.h"
#include "crt/stdio.h"

namespace dos {

void exit(int status) {
    crt::close_stdio();
    crt::machine().exit(status);
}

}  // namespace dos
