#pragma once

#include <SDL.h>

namespace host {

// Whether OpenGL for `window` could only be drawn by the CPU (Mesa's
// llvmpipe or softpipe), found without loading OpenGL: LIBGL_ALWAYS_SOFTWARE
// asks for it; on X11, a server with none of DRI3, DRI2 (Mesa's direct
// rendering) or NV-GLX (NVIDIA's) leaves GLX only Mesa's software driver, as
// under Xvfb; elsewhere, no GPU render node this process may open.
bool gl_draws_in_software(SDL_Window* window);

}  // namespace host
