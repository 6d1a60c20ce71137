#include "host/window/gl_driver.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <glob.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace host {

namespace {

// Mesa's reading of a true environment variable.
bool software_asked() {
    const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (value == nullptr) return false;
    const std::string_view v(value);
    return v == "1" || v == "true" || v == "yes" || v == "y";
}

bool has_direct_rendering(Display* display) {
    int opcode = 0;
    int event = 0;
    int error = 0;
    constexpr std::array extensions{"DRI3", "DRI2", "NV-GLX"};
    for (const char* name : extensions) {
        if (XQueryExtension(display, name, &opcode, &event, &error)) return true;
    }
    return false;
}

bool has_render_node() {
    glob_t found{};
    bool usable = false;
    if (glob("/dev/dri/renderD*", 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc && !usable; ++i) {
            usable = access(found.gl_pathv[i], R_OK | W_OK) == 0;
        }
    }
    globfree(&found);
    return usable;
}

}  // namespace

bool gl_draws_in_software(SDL_Window* window) {
    if (software_asked()) return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        return !has_direct_rendering(info.info.x11.display);
    }
    return !has_render_node();
}

}  // namespace host
