#include "host/common/report.h"

#include <cstdio>
#include <string>

#include "host/common/visible_text.h"

namespace host {

void report(std::string_view message) {
    // One write, so that the line is not split among other output.
    const std::string line = "velmoq: " + visible(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace host
