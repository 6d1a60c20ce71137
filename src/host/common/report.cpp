#include "host/common/report.h"

#include <cstdio>
#include <string>

namespace host {

void report(std::string_view message) {
    // One write, so that the line is not split among other output.
    const std::string line = "velmoq: " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace host
