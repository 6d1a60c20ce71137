#pragma once

#include "host/common/display_settings.h"
#include "host/common/opened_display.h"

namespace host {

// The headless display, reading the key script `settings` name; refused,
// saying why, when the script cannot be opened.
OpenedDisplay open_headless(const DisplaySettings& settings);

}  // namespace host
