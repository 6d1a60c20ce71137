#pragma once

#include <string>
#include <string_view>

namespace host {

// Tells the person `message` on standard error, named for the program,
// with any control characters in it (from a path, a name, a library's
// message) shown as text: every message VELMOQ writes there goes through
// here.
void report(std::string_view message);

// The line report writes for `message`, for a host that tells the person
// elsewhere (the web page, below its monitor).
std::string report_line(std::string_view message);

}  // namespace host
