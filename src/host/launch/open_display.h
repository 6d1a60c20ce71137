#pragma once

#include "host/common/display_settings.h"
#include "host/common/opened_display.h"

namespace host {

// The display `settings` ask for; `auto` takes a window where a graphical
// display is available, else the terminal. Never throws: what keeps a
// display from opening is in the result, with what to use instead.
OpenedDisplay open_display(const DisplaySettings& settings);

}  // namespace host
