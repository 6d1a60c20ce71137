/*
 * Runs a thread that sleeps in poll on two descriptors, the watcher's for signals and an eventfd
 * for the end. The destructor writes to the eventfd and joins, so `notify` is not called once it
 * has returned.
 */
#include "host/windowing/signal_relay.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace host {

namespace {

UniqueFd stop_event() {
    UniqueFd fd(eventfd(0, EFD_CLOEXEC));
    if (!fd) throw std::runtime_error(std::string("eventfd failed: ") + std::strerror(errno));
    return fd;
}

}  // namespace

// thread_ is declared last and so starts last, when all that relay() uses is built.
SignalRelay::SignalRelay(SignalWatcher& signals, std::function<void(int)> notify)
    : signals_(signals),
      stop_(stop_event()),
      notify_(std::move(notify)),
      thread_([this] { relay(); }) {}

SignalRelay::~SignalRelay() {
    // Writing to an eventfd fails only when its counter would overflow.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_.get(), &one, sizeof one);
    thread_.join();
}

void SignalRelay::relay() {
    for (;;) {
        pollfd fds[] = {{signals_.fd(), POLLIN, 0}, {stop_.get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the signals, so that those arriving together with the stop are not
        // handed on. The eventfd is not read, so it stays ready however late the thread gets here.
        if (fds[1].revents != 0) return;
        for (int signal : signals_.take()) notify_(signal);
    }
}

}  // namespace host
