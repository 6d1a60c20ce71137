/*
 * Receives SIGINT, SIGTERM and SIGHUP through a signalfd, on a thread that also polls an eventfd
 * for the order to stop. The signals must be blocked before other threads start, since a thread
 * that leaves them unblocked could take one with its default action.
 */
#include "host/window/signal_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace host {

namespace {

int checked(int fd, const char* call) {
    if (fd < 0) throw std::runtime_error(std::string(call) + " failed: " + std::strerror(errno));
    return fd;
}

}  // namespace

BlockedSignals::BlockedSignals() {
    sigemptyset(&signals_);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals_, signal);
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
}

BlockedSignals::~BlockedSignals() {
    // Puts back the saved mask instead of unblocking, so a signal that was blocked before stays
    // blocked.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

// If eventfd fails, the signalfd already held is closed as the constructor unwinds.
SignalWatch::SignalWatch(const BlockedSignals& blocked, std::function<void(int)> notify)
    : signals_(checked(signalfd(-1, &blocked.signals(), SFD_CLOEXEC), "signalfd")),
      stop_(checked(eventfd(0, EFD_CLOEXEC), "eventfd")),
      notify_(std::move(notify)),
      thread_([this] { watch(); }) {}

SignalWatch::~SignalWatch() {
    // Writing to an eventfd fails only when its counter would overflow.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_.get(), &one, sizeof one);
    thread_.join();
}

void SignalWatch::watch() {
    for (;;) {
        pollfd fds[] = {{signals_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        signalfd_siginfo info;
        // Takes one signal a pass; another still pending makes the next poll return at once.
        if (::read(signals_.get(), &info, sizeof info) == sizeof info) {
            notify_(static_cast<int>(info.ssi_signo));
        }
    }
}

}  // namespace host
