#pragma once

#include <string>
#include <string_view>

struct _XDisplay;  // Xlib's Display

namespace host {

// Whether LIBGL_ALWAYS_SOFTWARE asks Mesa for its software driver.
bool software_gl_asked();

// Whether OpenGL on the X server `display` could only be drawn by the CPU
// (Mesa's llvmpipe or softpipe), found without loading OpenGL:
// LIBGL_ALWAYS_SOFTWARE asks for it, or the server has none of DRI3, DRI2
// (Mesa's direct rendering) or NV-GLX (NVIDIA's), which leaves GLX only
// Mesa's software driver, as under Xvfb.
bool x11_gl_draws_in_software(_XDisplay* display);

// Sets the title of `window` to the UTF-8 `title`, as UTF8_STRING in both
// WM_NAME and _NET_WM_NAME, whatever the locale.
void set_x11_title(_XDisplay* display, unsigned long window, const std::string& title);

// How many times as large as at 96 dots an inch the desktop draws, as the
// resource Xft.dpi in `resources` (the X server's resource database, as
// xrdb sets it) says, to the nearest whole number; 1 when nothing says.
int scale_from_resources(std::string_view resources);

// The same as the X server `display` says it.
int x11_desktop_scale(_XDisplay* display);

}  // namespace host
