#include "host/common/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/common/host_failure.h"
#include "host/common/visible_text.h"

namespace host {

namespace {

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw HostFailure(std::string("cannot write standard output: ") + std::strerror(errno));
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

StandardOutput::StandardOutput(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

void StandardOutput::write(std::string_view text) {
    if (held_) {
        pending_ += text;
        return;
    }
    write_all(fd_, terminal_ ? visible(text) : std::string(text));
}

void StandardOutput::release() {
    held_ = false;
    const std::string text = std::move(pending_);
    pending_.clear();
    write(text);
}

}  // namespace host
