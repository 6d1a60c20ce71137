/*
 * Asks both descriptors and the environment afresh at each call; an empty TERM counts as unset.
 */
#include "host/common/terminal_available.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace host {

bool terminal_available() {
    const char* term = std::getenv("TERM");
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && term != nullptr && *term != '\0' &&
           std::strcmp(term, "dumb") != 0;
}

}  // namespace host
