#pragma once

namespace host {

// Whether standard input and output are a terminal that can be drawn on:
// both a terminal, and TERM set to a type other than "dumb".
bool terminal_available();

// Why not, when terminal_available() says so.
inline constexpr const char* no_terminal = "standard input and output are not a terminal";

}  // namespace host
