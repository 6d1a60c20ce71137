#include "host/launch/module_loader.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace host {

LoadedModule load_display_module(const std::string& file) {
    const auto failed = [&](const std::string& why) {
        return LoadedModule{nullptr, "cannot load the display module " + file + ": " + why};
    };
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return failed("cannot find the executable (/proc/self/exe): " + error.message());
    std::string missing;  // dlerror() of each place it is not
    for (const char* folder : module_folders) {
        const std::filesystem::path path = (self.parent_path() / folder / file).lexically_normal();
        // Bound at once: a library or symbol the module lacks is reported
        // here, not at its first call.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const std::string reason = dlerror();
            if (std::filesystem::exists(path, error)) return failed(reason);
            missing += (missing.empty() ? "" : "; ") + reason;
            continue;
        }
        const auto* module =
            static_cast<const DisplayModule*>(dlsym(handle, display_module_symbol));
        if (module == nullptr) return failed(dlerror());
        if (std::strcmp(module->version, display_module_version) != 0) {
            return failed(path.string() + " is of velmoq " + module->version + ", this is " +
                          display_module_version);
        }
        return {module, {}};
    }
    return failed(missing);
}

}  // namespace host
