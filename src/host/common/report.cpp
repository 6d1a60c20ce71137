#include "host/common/report.h"

#include <cstdio>
#include <string>

#include "host/common/visible_text.h"

namespace host {

std::string report_line(std::string_view message, std::string_view own_lines) {
    std::string line = "velmoq: " + visible(message, Lines::shown) + "\n";
    if (!own_lines.empty()) line.append(own_lines).append("\n");
    return line;
}

void report(std::string_view message, std::string_view own_lines) {
    // One write, so that the line is not split among other output.
    const std::string line = report_line(message, own_lines);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace host
