#pragma once

namespace host {

// Whether terminfo has a description of the terminal type `type` (TERM's
// when null). Asked without starting curses: a newterm that fails keeps
// memory it never frees.
bool terminfo_describes(const char* type);

// Whether the current terminal's description says it takes 24-bit colour
// codes: its RGB flag, or tmux's Tc, as ncurses and editors read them.
// Needs curses started on it.
bool terminfo_direct_colour();

}  // namespace host
