#include "host/headless/fd_key_source.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/common/host_failure.h"

namespace host {

FdKeySource::FdKeySource(UniqueFd fd, std::string name)
    : fd_(std::move(fd)), name_(std::move(name)) {}

ScriptRead FdKeySource::read(std::span<char> buffer) {
    while (!ended()) {
        pollfd fds[] = {{fd_.get(), POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw HostFailure("cannot wait for " + name_ + ": " + std::strerror(errno));
        }
        // A signal that came with the bytes goes first.
        if (fds[1].revents != 0 || fds[0].revents == 0) continue;
        const ssize_t count = ::read(fd_.get(), buffer.data(), buffer.size());
        if (count >= 0) return {static_cast<std::size_t>(count), std::nullopt};
        if (errno != EINTR && errno != EAGAIN) {
            throw HostFailure("cannot read " + name_ + ": " + std::strerror(errno));
        }
    }
    return {0, ended_};
}

std::optional<int> FdKeySource::ended() {
    if (ended_ || !signals_.pending()) return ended_;
    for (int signal : signals_.take()) {
        if (!ended_) ended_ = ending_status(signal);
    }
    return ended_;
}

OpenedKeyScript open_key_script(const std::optional<std::string>& path) {
    if (!path) {
        // A descriptor of its own, closed with the script; standard input's
        // flags, which the shell shares, are left as they are.
        UniqueFd in(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
        if (!in) {
            return {nullptr, std::string("cannot read the key script on standard input: ") +
                                 std::strerror(errno)};
        }
        return {std::make_unique<FdKeySource>(std::move(in), "the key script on standard input"),
                {}};
    }
    const std::string name = "the key script " + *path;
    // Not blocking, so that a FIFO opens before its writer does, while
    // signals can end the wait; reads wait in poll() from then on.
    UniqueFd file(open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) return {nullptr, "cannot read " + name + ": " + std::strerror(errno)};
    const int flags = fcntl(file.get(), F_GETFL);
    if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) < 0) {
        return {nullptr, "cannot read " + name + ": " + std::strerror(errno)};
    }
    return {std::make_unique<FdKeySource>(std::move(file), name), {}};
}

}  // namespace host
