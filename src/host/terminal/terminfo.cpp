#include "host/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace host {

bool terminfo_describes(const char* type) {
    // setupterm makes what it reads the current terminal: the one before
    // comes back.
    TERMINAL* const previous = cur_term;
    int error = 0;
    const bool found = setupterm(type, STDOUT_FILENO, &error) == OK;
    if (found) del_curterm(cur_term);
    set_curterm(previous);
    return found;
}

bool terminfo_direct_colour() {
    return tigetflag(const_cast<char*>("RGB")) > 0 || tigetflag(const_cast<char*>("Tc")) > 0;
}

}  // namespace host
