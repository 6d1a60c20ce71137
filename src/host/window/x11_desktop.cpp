#include "host/window/x11_desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace host {

namespace {

constexpr double plain_dpi = 96;

std::optional<SDL_SysWMinfo> x11_info(SDL_Window* window) {
    SDL_SysWMinfo info;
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
    Display* display = info->info.x11.display;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const Atom name : {XA_WM_NAME, XInternAtom(display, "_NET_WM_NAME", False)}) {
        XChangeProperty(display, info->info.x11.window, name, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
    }
    XFlush(display);
    return true;
}

int scale_from_resources(std::string_view resources) {
    constexpr std::string_view name = "Xft.dpi:";
    for (std::size_t start = 0; start < resources.size();) {
        const std::size_t end = std::min(resources.find('\n', start), resources.size());
        const std::string_view line = resources.substr(start, end - start);
        if (line.starts_with(name)) {
            const std::string value(line.substr(name.size()));
            const double dpi = std::strtod(value.c_str(), nullptr);
            if (!(dpi > plain_dpi)) return 1;  // not larger, or not a number
            // No display draws more than 16 times as large.
            return static_cast<int>(std::lround(std::min(dpi, 16 * plain_dpi) / plain_dpi));
        }
        start = end + 1;
    }
    return 1;
}

int desktop_scale() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") return 1;
    // A connection of its own, to the server SDL's is to, as SDL finds it.
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return 1;
    const char* resources = XResourceManagerString(display.get());
    return resources == nullptr ? 1 : scale_from_resources(resources);
}

}  // namespace host
