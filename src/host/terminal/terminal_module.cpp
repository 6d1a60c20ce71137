// The terminal as a module: the executable loads it when the terminal is
// chosen, so that ncurses, libchafa and GLib are loaded only then.

#include "host/common/display_module.h"
#include "host/common/interactive_host.h"
#include "host/terminal/terminal_display.h"

namespace {

host::OpenedDisplay open_terminal(const host::DisplaySettings& settings) noexcept {
    return host::open_module_display([&] {
        auto terminal = std::make_unique<host::TerminalDisplay>(
            *settings.output, settings.picture_form, settings.colours);
        std::vector<std::string> notices = terminal->notices();
        return host::OpenedDisplay::opened(
            std::make_unique<host::InteractiveHost>(std::move(terminal)), std::move(notices));
    });
}

}  // namespace

// Named as host::display_module_symbol says.
extern "C" [[gnu::visibility("default")]] const host::DisplayModule velmoq_display_module{
    host::display_module_version, open_terminal};
