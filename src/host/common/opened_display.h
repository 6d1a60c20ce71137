#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pc/host.h"

namespace host {

// A display opened, or why it could not be. Opening never throws: what
// went wrong is said here, for main to tell the person.
struct OpenedDisplay {
    std::unique_ptr<pc::Host> host;  // null when it could not be opened
    std::string why_not;             // then: why
    // Then: whether another display may be tried in its place (the display
    // is not there to be used), or the failure is one to report as it is.
    bool try_next = false;
    // Then: the display does not serve here, and another of its kind (the
    // SDL window for the X11 one) is to be opened in its place.
    bool pass_on = false;
    // Said on standard error once the display is handed back, where the
    // person reads them (e.g. a terminal drawn with another terminal's
    // description).
    std::vector<std::string> notices;

    static OpenedDisplay opened(std::unique_ptr<pc::Host> host,
                                std::vector<std::string> notices = {}) {
        return {std::move(host), {}, false, false, std::move(notices)};
    }
    static OpenedDisplay refused(std::string why_not, bool try_next = true) {
        return {nullptr, std::move(why_not), try_next, false, {}};
    }
    static OpenedDisplay passed_on(std::string why_not) {
        return {nullptr, std::move(why_not), true, true, {}};
    }
};

}  // namespace host
