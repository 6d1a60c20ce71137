#include "host/launch/module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unwind.h>

#include <cstring>

#include "host/launch/own_files.h"

namespace host {

namespace {

// What a backtrace calls for its first frame: stop there.
_Unwind_Reason_Code stop(_Unwind_Context*, void*) {
    return _URC_END_OF_STACK;
}

}  // namespace

// The executable links its own copy of the unwinder (with the C++
// runtime); a module uses the shared one, libgcc_s. An exception raised by
// one is unwound through the other's frames by the other's personality
// routine, which sets the handler's registers through its own unwinder:
// by a table of register sizes that each copy fills the first time it
// unwinds, and finds empty (and aborts) before then. So each unwinds its
// first frame here, before a module's code runs.
void ready_unwinders(void* module) {
    _Unwind_Backtrace(stop, nullptr);
    using Backtrace = _Unwind_Reason_Code (*)(_Unwind_Trace_Fn, void*);
    if (const auto shared = reinterpret_cast<Backtrace>(dlsym(module, "_Unwind_Backtrace"))) {
        shared(stop, nullptr);
    }
}

LoadedModule load_display_module(const std::string& file) {
    const auto failed = [&](const std::string& why) {
        return LoadedModule{nullptr, "cannot load the display module " + file + ": " + why};
    };
    const OwnFilePlaces places = own_file_places(file);
    if (!places.why_not.empty()) return failed(places.why_not);
    std::string missing;  // dlerror() of each place it is not
    for (const std::string& path : places.paths) {
        // Bound at once: a library or symbol the module lacks is reported
        // here, not at its first call.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const std::string reason = dlerror();
            struct stat status;
            if (stat(path.c_str(), &status) == 0) return failed(reason);
            missing += (missing.empty() ? "" : "; ") + reason;
            continue;
        }
        ready_unwinders(handle);
        const auto* module =
            static_cast<const DisplayModule*>(dlsym(handle, display_module_symbol));
        if (module == nullptr) return failed(dlerror());
        if (std::strcmp(module->version, display_module_version) != 0) {
            return failed(path + " is of velmoq " + module->version + ", this is " +
                          display_module_version);
        }
        return {module, {}};
    }
    return failed(missing);
}

}  // namespace host
