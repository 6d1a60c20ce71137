#pragma once

#include <string_view>

namespace host {

// Tells the person `message` on standard error, named for the program:
// every message VELMOQ writes there goes through here.
void report(std::string_view message);

}  // namespace host
