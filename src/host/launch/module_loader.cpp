#include "host/launch/module_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unwind.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace host {

namespace {

// The absolute `path` with its "." and ".." and doubled slashes taken out,
// by its words alone, as the folders a module is looked for in are named
// in messages.
std::string normal_path(std::string_view path) {
    std::vector<std::string_view> names;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
    }
    std::string normal;
    for (const std::string_view name : names) (normal += '/') += name;
    return normal.empty() ? "/" : normal;
}

// The folder of the executable, or why it is not known.
std::string own_folder(std::string& why_not) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    if (length < 0 || static_cast<std::size_t>(length) == sizeof self) {
        why_not = std::strerror(length < 0 ? errno : ENAMETOOLONG);
        return {};
    }
    const std::string_view path(self, static_cast<std::size_t>(length));
    return std::string(path.substr(0, path.rfind('/')));
}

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
    std::string unknown;
    const std::string folder_of_self = own_folder(unknown);
    if (!unknown.empty()) return failed("cannot find the executable (/proc/self/exe): " + unknown);
    std::string missing;  // dlerror() of each place it is not
    for (const char* folder : module_folders) {
        const std::string path = normal_path(folder_of_self + '/' + folder + '/' + file);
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
