#pragma once

namespace host {

// Whether the session has a graphical display to open a window on: DISPLAY
// (X11) or WAYLAND_DISPLAY set.
bool graphical_display_available();

// Why there is none, when graphical_display_available() says so.
inline constexpr const char* no_graphical_display = "neither DISPLAY nor WAYLAND_DISPLAY is set";

}  // namespace host
