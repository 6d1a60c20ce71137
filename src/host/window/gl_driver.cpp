/*
 * Judges whether OpenGL would draw in software, by asking the X11 display or, where the window has
 * none, from software_gl_asked and the render nodes.
 */
#include "host/window/gl_driver.h"

#include <glob.h>
#include <unistd.h>

#include "host/window/x11_desktop.h"
#include "host/windowing/x11_server.h"

namespace host {

namespace {

bool has_render_node() {
    glob_t found{};
    bool usable = false;
    if (glob("/dev/dri/renderD*", 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc && !usable; ++i) {
            // A node counts only if the process may both read and write it.
            usable = access(found.gl_pathv[i], R_OK | W_OK) == 0;
        }
    }
    globfree(&found);
    return usable;
}

}  // namespace

bool gl_draws_in_software(SDL_Window* window) {
    if (_XDisplay* display = x11_display(window)) return x11_gl_draws_in_software(display);
    return software_gl_asked() || !has_render_node();
}

}  // namespace host
