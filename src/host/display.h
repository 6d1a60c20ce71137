#pragma once

#include <memory>
#include <string>

#include "host/options.h"
#include "pc/host.h"

namespace host {

struct OpenedDisplay {
    std::unique_ptr<pc::Host> host;  // null when none could be opened
    std::string error;               // then: why, and what to use instead
};

// The host the options ask for; `auto` takes a window where a graphical
// display is available, else the terminal.
OpenedDisplay open_display(const Options& options);

}  // namespace host
