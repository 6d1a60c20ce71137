#include "host/common/report.h"

#include <cstdio>
#include <string>

#include "host/common/visible_text.h"

namespace host {

std::string report_line(std::string_view message) {
    return "velmoq: " + visible(message) + "\n";
}

void report(std::string_view message) {
    // One write, so that the line is not split among other output.
    const std::string line = report_line(message);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace host
