// The window as a module: the executable loads it when the window is chosen,
// so that SDL and all it brings are loaded only then.

#include "host/common/display_module.h"
#include "host/window/window_host.h"

namespace {

std::unique_ptr<pc::Host> open_window(const host::Options& options, std::string& why_not) {
    return host::WindowHost::open(options.scale, why_not);
}

}  // namespace

// Named as host::display_module_symbol says.
extern "C" [[gnu::visibility("default")]] const host::DisplayModule velmoq_display_module{
    host::display_module_version, open_window};
