/*
 * Hands signals from an asynchronous handler to ordinary code through a non-blocking pipe: the
 * handler writes the signal's number as one byte, and take() reads the waiting bytes back as
 * numbers. The constructor publishes the write end before it installs the handlers, and the
 * destructor puts the old actions back before it closes the pipe, so the handler has an open
 * descriptor while it is installed.
 */
#include "host/terminal/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace host {

namespace {

// A signal handler reaches its pipe only through a variable of the process.
std::atomic<int> handler_fd{-1};

void note_signal(int signal) {
    // write() may change errno, which the interrupted code may be about to read.
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = write(handler_fd.load(), &byte, 1);
    errno = saved_errno;
}

}  // namespace

SignalPipe::SignalPipe() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    int expected = -1;
    // Only -1, the free state, is exchanged, so a second live instance fails here before it
    // changes a signal's action.
    if (!handler_fd.compare_exchange_strong(expected, write_fd_)) {
        close(read_fd_);
        close(write_fd_);
        throw std::logic_error("signals are already taken by another terminal display");
    }
    struct sigaction action = {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // writes to the terminal carry on; poll() still wakes
    for (std::size_t i = 0; i < std::size(handled); ++i) {
        sigaction(handled[i], &action, &previous_[i]);
    }
}

SignalPipe::~SignalPipe() {
    for (std::size_t i = 0; i < std::size(handled); ++i) {
        sigaction(handled[i], &previous_[i], nullptr);
    }
    handler_fd.store(-1);
    close(read_fd_);
    close(write_fd_);
}

std::vector<int> SignalPipe::take() {
    std::vector<int> signals;
    unsigned char bytes[64];
    ssize_t count;
    // An empty pipe ends the loop with -1 instead of blocking; more than 64 waiting bytes take
    // further rounds.
    while ((count = read(read_fd_, bytes, sizeof bytes)) > 0) {
        signals.insert(signals.end(), bytes, bytes + count);
    }
    return signals;
}

}  // namespace host
