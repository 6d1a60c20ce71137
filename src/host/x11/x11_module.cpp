// The plain X11 window as a module, for where OpenGL would be drawn by the
// CPU: it loads Xlib alone, no SDL, and where it does not serve, it says so
// and the SDL window is opened instead.

#include <memory>

#include "host/common/display_module.h"
#include "host/common/interactive_host.h"
#include "host/render/console_font.h"
#include "host/windowing/x11_server.h"
#include "host/x11/x11_display.h"

namespace {

host::OpenedDisplay open_window(const host::DisplaySettings& settings) noexcept {
    return host::open_module_display([&]() -> host::OpenedDisplay {
        const render::Font* font = settings.font->get();
        if (font == nullptr) return host::OpenedDisplay::refused(settings.font->why_not());
        host::XConnection display(XOpenDisplay(nullptr));
        if (!display) return host::OpenedDisplay::passed_on("the X server cannot be opened");
        if (!host::x11_gl_draws_in_software(display.get())) {
            return host::OpenedDisplay::passed_on("OpenGL is drawn by the GPU");
        }
        if (!host::X11Window::draws_on(display.get())) {
            return host::OpenedDisplay::passed_on("the display's pixels are not of 8-bit channels");
        }
        return host::OpenedDisplay::opened(std::make_unique<host::InteractiveHost>(
            std::make_unique<host::X11Display>(std::move(display), settings, *font)));
    });
}

}  // namespace

// Named as host::display_module_symbol says.
extern "C" [[gnu::visibility("default")]] const host::DisplayModule velmoq_display_module{
    host::display_module_version, open_window};
