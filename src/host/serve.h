#pragma once

#include "host/common/display_settings.h"
#include "host/common/opened_display.h"
#include "host/launch/options.h"

namespace host {

// Opens the display a run's settings ask for.
using DisplayOpener = OpenedDisplay (*)(const DisplaySettings& settings);

// What the command line's options `parsed` ask for, to its end, the
// display opened by `open`: the usage refused, --help or --version
// answered, or the program run; the exit status. What a display has to
// tell is said once it is handed back.
int serve(ParsedOptions parsed, DisplayOpener open);

}  // namespace host
