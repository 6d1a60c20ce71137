/*
 * Tests the environment alone: a variable set to nothing counts too.
 */
#include "host/common/graphical_display.h"

#include <cstdlib>

namespace host {

bool graphical_display_available() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace host
