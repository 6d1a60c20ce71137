#pragma once

#include <signal.h>

#include <functional>
#include <thread>

namespace host {

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread, and so in every
// thread started from it meanwhile, for as long as this lives; the previous
// mask comes back after. Blocked, they reach the process only through a
// SignalWatch.
class BlockedSignals {
  public:
    BlockedSignals();
    ~BlockedSignals();
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

    const sigset_t& signals() const { return signals_; }

  private:
    sigset_t signals_;
    sigset_t previous_;
};

// A file descriptor, closed with its owner.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }

  private:
    int fd_;
};

// Waits in a thread of its own for the blocked signals and hands each one's
// number to `notify`, in that thread: an event loop that waits for its own
// events can then be woken by a signal.
class SignalWatch {
  public:
    // Throws std::runtime_error when the watch cannot be set up.
    SignalWatch(const BlockedSignals& blocked, std::function<void(int)> notify);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

  private:
    void watch();

    FileDescriptor signals_;
    FileDescriptor stop_;
    std::function<void(int)> notify_;
    std::thread thread_;
};

}  // namespace host
