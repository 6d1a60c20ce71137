// A module built as the display modules are (the shared C++ runtime and
// unwinder, its own symbols hidden), into and out of which the test throws.

#include "crossing_module.h"

#include <string>

#include "host/common/host_failure.h"

namespace {

void throws(int* cleanups) {
    const Cleanup cleanup{cleanups};
    throw host::HostFailure("thrown in the module");
}

const char* catches(void (*thrower)(int*), int* cleanups) {
    static std::string caught;
    try {
        const Cleanup cleanup{cleanups};
        thrower(cleanups);
    } catch (const host::HostFailure& failure) {
        caught = failure.what();
        return caught.c_str();
    }
    return "nothing was caught";
}

void passes_on(void (*thrower)(int*), int* cleanups) {
    const Cleanup cleanup{cleanups};
    thrower(cleanups);
}

}  // namespace

extern "C" __attribute__((visibility("default")))
const CrossingModule velmoq_crossing_module{throws, catches, passes_on};
