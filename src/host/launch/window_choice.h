#pragma once

#include <string_view>

namespace host {

// Whether the plain X11 window may serve where the window systems
// `systems` answered (as SDL names its video drivers, best first, "x11,
// wayland"): SDL would open its window on X11, the first of SDL_VIDEODRIVER
// (`video_driver`) where it is set, else the first that answered; and no
// renderer of SDL's is asked for by SDL_RENDER_DRIVER (`render_driver`),
// which only the SDL window has. The X11 window then asks its server
// whether OpenGL would be drawn by the CPU, and serves only then.
bool x11_window_may_serve(std::string_view systems, const char* video_driver,
                          const char* render_driver);

}  // namespace host
