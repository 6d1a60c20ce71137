#include "host/common/signal_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/common/exit_status.h"

namespace host {

namespace {

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler reaches its pipe only through a variable of the process.
std::atomic<int> handler_fd{-1};
// Set once a signal's byte is on the pipe, cleared as the pipe is read.
std::atomic<bool> signal_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set in a signal handler");
// The descriptor an ending signal puts the sink in place of, and the sink.
std::atomic<int> divert_fd{-1};
std::atomic<int> sink_fd{-1};
std::atomic<bool> diverted{false};

bool ends_run(int signal) {
    for (int ending : ending_signals) {
        if (signal == ending) return true;
    }
    return false;
}

void note_signal(int signal) {
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = write(handler_fd.load(), &byte, 1);
    signal_pending.store(true);
    const int fd = divert_fd.load();
    if (fd >= 0 && ends_run(signal) && dup2(sink_fd.load(), fd) == fd) diverted.store(true);
    errno = saved_errno;
}

}  // namespace

std::optional<int> ending_status(int signal) {
    if (ends_run(signal)) return exit_signal_base + signal;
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
    // A descriptor not taken back stays on the sink: the run is ending.
    divert_fd.store(-1);
    sink_fd.store(-1);
    diverted.store(false);
}

void SignalWatcher::divert_on_end(int fd) {
    sink_.reset(open("/dev/null", O_WRONLY | O_CLOEXEC));
    diverted_.reset(fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!sink_ || !diverted_) {
        throw std::runtime_error(std::string("cannot keep the terminal's output: ") +
                                 std::strerror(errno));
    }
    sink_fd.store(sink_.get());
    divert_fd.store(fd);
}

bool SignalWatcher::take_back(std::chrono::milliseconds wait) {
    const int fd = divert_fd.load();
    if (fd < 0 || !diverted.load()) return true;
    pollfd output{diverted_.get(), POLLOUT, 0};
    if (poll(&output, 1, static_cast<int>(wait.count())) != 1 || (output.revents & POLLOUT) == 0) {
        return false;
    }
    // Back before it is marked so: a signal meanwhile diverts it again.
    if (dup2(diverted_.get(), fd) != fd) return false;
    diverted.store(false);
    return true;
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
