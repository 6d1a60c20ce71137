#pragma once

#include <string>
#include <string_view>

namespace host {

// Tells the person `message` on standard error, in one line named for the
// program, with any control characters in it (from a path, a name, a
// library's message), new lines too, shown as text; then `own_lines`, the
// program's own text, as it is. Every message VELMOQ writes there goes
// through here.
void report(std::string_view message, std::string_view own_lines = {});

// What report writes for `message`, for a host that tells the person
// elsewhere (the web page, below its monitor).
std::string report_line(std::string_view message, std::string_view own_lines = {});

}  // namespace host
