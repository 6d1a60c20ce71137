#pragma once

#include <memory>
#include <string>

#include "host/options.h"
#include "pc/host.h"

namespace host {

// What a display module (the window, the terminal) gives the executable
// that loads it: one object of this type named display_module_symbol. A
// module runs on the executable's own emulated PC, rendering and shared
// host code, so it is used only by an executable of its own version.
struct DisplayModule {
    const char* version;  // display_module_version as the module was built
    // Opens the display as `options` say; null, with the reason in
    // `why_not`, when it cannot.
    std::unique_ptr<pc::Host> (*open)(const Options& options, std::string& why_not);
};

inline constexpr char display_module_symbol[] = "velmoq_display_module";
inline constexpr char display_module_version[] = VELMOQ_VERSION;

}  // namespace host
