/*
 * Tests the two descriptors first and TERM after, and returns the first reason met as words for a
 * message.
 */
#include "host/launch/terminal_available.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace host {

std::string why_no_terminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        return "standard input and output are not a terminal";
    }
    const char* term = std::getenv("TERM");
    // An empty TERM tells as little as a missing one.
    if (term == nullptr || *term == '\0') {
        return "TERM is not set, so the terminal's type is not known";
    }
    if (std::string_view(term) == "dumb") {
        return "TERM is 'dumb', a terminal that cannot be drawn on";
    }
    return {};
}

}  // namespace host
