#pragma once

#include <functional>
#include <thread>

#include "host/common/signal_watcher.h"
#include "host/common/unique_fd.h"

namespace host {

// Waits in a thread of its own for the signals a SignalWatcher catches and
// hands each one's number to `notify`, in that thread: SDL's wait for events
// cannot wait on a file descriptor as well, but wakes for an event pushed
// from another thread; and a window held in a call by a server that does
// not answer still learns of the signal, to start its ending deadline.
class SignalRelay {
  public:
    // Throws std::runtime_error when the relay cannot be set up.
    SignalRelay(SignalWatcher& signals, std::function<void(int)> notify);
    ~SignalRelay();
    SignalRelay(const SignalRelay&) = delete;
    SignalRelay& operator=(const SignalRelay&) = delete;

  private:
    void relay();

    SignalWatcher& signals_;
    UniqueFd stop_;
    std::function<void(int)> notify_;
    std::thread thread_;
};

}  // namespace host
