// The window as a module: the executable loads it when the window is chosen,
// so that SDL and all it brings are loaded only then.

#include "host/common/display_module.h"
#include "host/common/interactive_host.h"
#include "host/render/console_font.h"
#include "host/window/window_display.h"

namespace {

host::OpenedDisplay open_window(const host::DisplaySettings& settings) noexcept {
    return host::open_module_display([&]() -> host::OpenedDisplay {
        const render::Font* font = settings.font->get();
        if (font == nullptr) return host::OpenedDisplay::refused(settings.font->why_not());
        return host::OpenedDisplay::opened(std::make_unique<host::InteractiveHost>(
            std::make_unique<host::WindowDisplay>(settings, *font)));
    });
}

}  // namespace

// Named as host::display_module_symbol says.
extern "C" [[gnu::visibility("default")]] const host::DisplayModule velmoq_display_module{
    host::display_module_version, open_window};
