/*
 * Sends text to one descriptor, through visible() where that is a terminal, or gathers it in
 * pending_ during a hold.
 */
#include "host/common/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/common/host_failure.h"
#include "host/common/visible_text.h"
#include "host/common/write_all.h"

namespace host {

StandardOutput::StandardOutput(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

void StandardOutput::write(std::string_view text) {
    if (held_) {
        pending_ += text;
        return;
    }
    if (!write_all(fd_, terminal_ ? visible(text) : std::string(text))) {
        throw HostFailure(std::string("cannot write standard output: ") + std::strerror(errno));
    }
}

void StandardOutput::release() {
    // Cleared first, or write() would append the text to pending_ again instead of sending it.
    held_ = false;
    const std::string text = std::move(pending_);
    pending_.clear();
    write(text);
}

}  // namespace host
