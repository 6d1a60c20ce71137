#pragma once

#include <chrono>
#include <string>

namespace host {

// What the session's graphical display servers say when asked: X11's
// where DISPLAY names one, Wayland's where WAYLAND_DISPLAY does.
struct GraphicalDisplay {
    // The window systems that answered, as SDL names its video drivers,
    // best first and separated by commas ("x11,wayland"); empty when none.
    std::string systems;
    bool named = false;   // DISPLAY or WAYLAND_DISPLAY is set
    std::string why_not;  // when none answered: why
};

// Asks each server the session names whether it is there, for real: a
// connection and, for X11, the answer to its greeting, each within `wait`,
// so that a display left over from an earlier login or a forwarding that
// has gone is found out at once rather than drawn on by no one.
GraphicalDisplay find_graphical_display(
    std::chrono::milliseconds wait = std::chrono::milliseconds(3000));

// Why there is no graphical display when none is named.
inline constexpr const char* no_graphical_display = "neither DISPLAY nor WAYLAND_DISPLAY is set";

}  // namespace host
