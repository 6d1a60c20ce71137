#pragma once

#include <string>

namespace host {

// Why standard input and output are not a terminal that can be drawn on,
// or an empty string when they are: both a terminal, and TERM set to a
// type other than "dumb".
std::string why_no_terminal();

}  // namespace host
