#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace host {

// Ends the process with an ending signal's status when the run has not
// ended by itself within `grace` of the signal: the window (SDL, Xlib)
// waits in its every call for a display server that no longer answers
// (stopped, or its link stalled), which would hold the run for as long as
// that lasts.
class EndingDeadline {
  public:
    explicit EndingDeadline(std::chrono::milliseconds grace);
    // The run ended in time: nothing more happens.
    ~EndingDeadline();
    EndingDeadline(const EndingDeadline&) = delete;
    EndingDeadline& operator=(const EndingDeadline&) = delete;

    // Starts the count, from any thread, for a run that is to end with
    // `status`; a second start changes nothing.
    void start(int status);

  private:
    void watch();

    const std::chrono::milliseconds grace_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<int> status_;
    bool over_ = false;
    std::thread thread_;  // last: it starts with the rest in place
};

}  // namespace host
