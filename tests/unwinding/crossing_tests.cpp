// Exceptions between the executable and a display module, each with its own
// C++ runtime and unwinder as the executable links them: thrown on one side,
// through the other's frames, caught on either, every frame's cleanup run.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "crossing_module.h"
#include "host/common/host_failure.h"
#include "host/launch/module_loader.h"

namespace {

// The module, loaded once as the executable loads a display module, each
// test in a process of its own (ctest runs them so): each side's unwinder
// is first used by the exception that crosses.
const CrossingModule& module() {
    static const CrossingModule* loaded = [] {
        void* handle = dlopen(VELMOQ_CROSSING_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return static_cast<const CrossingModule*>(nullptr);
        host::ready_unwinders(handle);
        return static_cast<const CrossingModule*>(dlsym(handle, crossing_module_symbol));
    }();
    if (loaded == nullptr) throw std::runtime_error(std::string("cannot load: ") + dlerror());
    return *loaded;
}

void executable_throws(int* cleanups) {
    const Cleanup cleanup{cleanups};
    throw host::HostFailure("thrown in the executable");
}

// What of a host::HostFailure `run` throws reaches the executable's catch.
template <typename Run>
std::string caught_in_the_executable(Run run) {
    try {
        run();
    } catch (const host::HostFailure& failure) {
        return failure.what();
    }
    return "nothing was caught";
}

TEST(Unwinding, FromTheModuleIntoTheExecutable) {
    int cleanups = 0;
    EXPECT_EQ(caught_in_the_executable([&] { module().throws(&cleanups); }),
              "thrown in the module");
    EXPECT_EQ(cleanups, 1);
}

TEST(Unwinding, FromTheExecutableIntoTheModule) {
    int cleanups = 0;
    EXPECT_STREQ(module().catches(executable_throws, &cleanups), "thrown in the executable");
    EXPECT_EQ(cleanups, 2);
}

TEST(Unwinding, FromTheExecutableThroughTheModuleBack) {
    int cleanups = 0;
    EXPECT_EQ(caught_in_the_executable([&] {
                  const Cleanup cleanup{&cleanups};
                  module().passes_on(executable_throws, &cleanups);
              }),
              "thrown in the executable");
    EXPECT_EQ(cleanups, 3);
}

TEST(Unwinding, FromTheModuleThroughTheExecutableBack) {
    int cleanups = 0;
    const auto through_the_executable = [](int* count) {
        const Cleanup cleanup{count};
        module().throws(count);
    };
    EXPECT_STREQ(module().catches(through_the_executable, &cleanups), "thrown in the module");
    EXPECT_EQ(cleanups, 3);
}

}  // namespace
