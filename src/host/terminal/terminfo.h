#pragma once

namespace host {

// Whether terminfo has a description of the terminal type `type` (TERM's
// when null). Asked without starting curses: a newterm that fails keeps
// memory it never frees.
bool terminfo_describes(const char* type);

}  // namespace host
