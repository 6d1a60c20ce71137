#pragma once

#include <string>

#include "host/common/display_module.h"

namespace host {

struct LoadedModule {
    const DisplayModule* module = nullptr;  // null when it could not be loaded
    std::string why_not;                    // then: the module's name and why
};

// Readies the executable's unwinder and the module's, `module` as dlopen
// gave it, for exceptions that cross between them: see the .cpp.
void ready_unwinders(void* module);

// Loads the display module `file` (e.g. "velmoq-window.so") with all it
// needs, from the first of its places (own_files.h) that holds it. A
// module stays loaded until the process ends: the host it opens,
// and exceptions its code throws, may outlive whoever loaded it.
LoadedModule load_display_module(const std::string& file);

}  // namespace host
