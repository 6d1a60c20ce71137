#pragma once

#include <signal.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "host/common/unique_fd.h"

namespace host {

// The exit status of a run that `signal` ends (SIGINT, SIGTERM, SIGHUP:
// 128 + its number), or nothing for a signal that ends no run.
std::optional<int> ending_status(int signal);

// Catches SIGINT, SIGTERM and SIGHUP, and the signals `also` names, for
// every host: each one caught becomes a byte on a pipe, so that a wait in
// poll() sees it, also when it came while the program was computing. The
// previous handlers come back when this ends. One at a time in a process.
class SignalWatcher {
  public:
    // Throws std::runtime_error when there is no pipe, std::logic_error
    // when another watcher is already there.
    explicit SignalWatcher(std::initializer_list<int> also = {});
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    // Readable while signals are waiting to be taken.
    int fd() const { return pipe_.read.get(); }
    // Whether signals may be waiting to be taken, without a system call:
    // cheap enough to ask between any two keys.
    bool pending() const;
    // The signals that came since the last call, in order.
    std::vector<int> take();

    // From now on, an ending signal puts a sink that takes every write
    // (/dev/null) in place of `fd`: a write blocked on it, as on a terminal
    // whose reader has stopped, goes on into the sink and comes back, and
    // so do the later ones. Throws std::runtime_error when there is no sink.
    void divert_on_end(int fd);
    // Puts the descriptor diverted back in place of the sink, if it takes
    // writes again within `wait`; whether it is in place now.
    bool take_back(std::chrono::milliseconds wait);

  private:
    Pipe pipe_;
    UniqueFd diverted_;  // a copy of the descriptor diverted
    UniqueFd sink_;
    std::vector<std::pair<int, struct sigaction>> previous_;
};

}  // namespace host
