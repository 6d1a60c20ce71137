/*
 * Moves ownership of descriptors between holders, leaving -1 in the one that gave it up.
 */
#include "host/common/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace host {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // The other side is emptied before reset() runs, so assigning an object to itself keeps its
    // descriptor open.
    reset(other.release());
    return *this;
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0 && fd_ != fd) ::close(fd_);
    fd_ = fd;
}

int UniqueFd::release() {
    return std::exchange(fd_, -1);
}

Pipe make_pipe(int flags) {
    int fds[2];
    if (pipe2(fds, flags) != 0) {
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

}  // namespace host
