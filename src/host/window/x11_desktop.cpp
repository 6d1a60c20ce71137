/*
 * Reaches through SDL to the X11 connection and window beneath it, and measures the desktop's
 * scale without needing a window. Off X11 the answers are null, false and 1.
 */
#include "host/window/x11_desktop.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string_view>

#include "host/windowing/x11_server.h"

namespace host {

namespace {

std::optional<SDL_SysWMinfo> x11_info(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version to learn which struct layout the caller was built with, so it has to
    // be set before the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return info;
}

}  // namespace

Display* x11_display(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = x11_info(window);
    return info ? info->info.x11.display : nullptr;
}

bool set_x11_title(SDL_Window* window, const std::string& title) {
    const std::optional<SDL_SysWMinfo> info = x11_info(window);
    if (!info) return false;
    set_x11_title(info->info.x11.display, info->info.x11.window, title);
    return true;
}

int desktop_scale() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver is null until SDL's video is initialised, which also gives 1.
    if (driver == nullptr || std::string_view(driver) != "x11") return 1;
    // A connection of its own, to the server SDL's is to, as SDL finds it.
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    return display ? x11_desktop_scale(display.get()) : 1;
}

}  // namespace host
