// The terminal as a module: the executable loads it when the terminal is
// chosen, so that ncurses, libchafa and GLib are loaded only then.

#include <stdexcept>

#include "host/common/display_module.h"
#include "host/terminal/terminal_host.h"

namespace {

std::unique_ptr<pc::Host> open_terminal(const host::Options&, std::string& why_not) {
    try {
        return std::make_unique<host::TerminalHost>();
    } catch (const std::runtime_error& error) {
        why_not = error.what();
        return nullptr;
    }
}

}  // namespace

// Named as host::display_module_symbol says.
extern "C" [[gnu::visibility("default")]] const host::DisplayModule velmoq_display_module{
    host::display_module_version, open_terminal};
