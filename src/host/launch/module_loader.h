#pragma once

#include <string>

#include "host/common/display_module.h"

namespace host {

// Where the executable looks for its display modules, relative to its own
// folder (never the working directory or the library path): beside it, as
// in the build, then in the private library folder of an installation,
// VELMOQ_MODULE_PATH (from the CMake variable VELMOQ_MODULE_DIR).
inline constexpr const char* module_folders[] = {".", VELMOQ_MODULE_PATH};

struct LoadedModule {
    const DisplayModule* module = nullptr;  // null when it could not be loaded
    std::string why_not;                    // then: the module's name and why
};

// Readies the executable's unwinder and the module's, `module` as dlopen
// gave it, for exceptions that cross between them: see the .cpp.
void ready_unwinders(void* module);

// Loads the display module `file` (e.g. "velmoq-window.so") with all it
// needs. A module stays loaded until the process ends: the host it opens,
// and exceptions its code throws, may outlive whoever loaded it.
LoadedModule load_display_module(const std::string& file);

}  // namespace host
