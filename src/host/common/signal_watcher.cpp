#include "host/common/signal_watcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

#include "host/common/exit_status.h"

namespace host {

namespace {

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler reaches its pipe only through a variable of the process.
std::atomic<int> handler_fd{-1};
// Set once a signal's byte is on the pipe, cleared as the pipe is read.
std::atomic<bool> signal_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set in a signal handler");

void note_signal(int signal) {
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = write(handler_fd.load(), &byte, 1);
    signal_pending.store(true);
    errno = saved_errno;
}

}  // namespace

std::optional<int> ending_status(int signal) {
    for (int ending : ending_signals) {
        if (signal == ending) return exit_signal_base + signal;
    }
    return std::nullopt;
}

SignalWatcher::SignalWatcher(std::initializer_list<int> also)
    : pipe_(make_pipe(O_NONBLOCK | O_CLOEXEC)) {
    int expected = -1;
    if (!handler_fd.compare_exchange_strong(expected, pipe_.write.get())) {
        throw std::logic_error("signals are already watched by another display");
    }
    struct sigaction action = {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // reads and writes carry on; poll() still wakes
    std::vector<int> signals(std::begin(ending_signals), std::end(ending_signals));
    signals.insert(signals.end(), also);
    for (int signal : signals) {
        struct sigaction previous;
        sigaction(signal, &action, &previous);
        previous_.emplace_back(signal, previous);
    }
}

SignalWatcher::~SignalWatcher() {
    for (const auto& [signal, previous] : previous_) sigaction(signal, &previous, nullptr);
    handler_fd.store(-1);
    signal_pending.store(false);
}

bool SignalWatcher::pending() const {
    return signal_pending.load();
}

std::vector<int> SignalWatcher::take() {
    // Before the pipe is read: a signal that comes meanwhile stays pending.
    signal_pending.store(false);
    std::vector<int> signals;
    unsigned char bytes[64];
    ssize_t count;
    while ((count = read(fd(), bytes, sizeof bytes)) > 0) {
        signals.insert(signals.end(), bytes, bytes + count);
    }
    return signals;
}

}  // namespace host
