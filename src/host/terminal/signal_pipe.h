#pragma once

#include <csignal>
#include <vector>

namespace host {

// Turns SIGINT, SIGTERM, SIGHUP, SIGWINCH and SIGCONT into bytes on a pipe, so that a
// wait in poll() sees them, also when they came while the program was
// computing. The previous handlers come back when this ends. One at a time.
class SignalPipe {
  public:
    SignalPipe();  // throws std::runtime_error
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Readable while signals are waiting to be taken.
    int fd() const { return read_fd_; }
    // The signals that came since the last call, in order.
    std::vector<int> take();

  private:
    static constexpr int handled[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT};

    int read_fd_ = -1;
    int write_fd_ = -1;
    struct sigaction previous_[std::size(handled)] = {};
};

}  // namespace host
