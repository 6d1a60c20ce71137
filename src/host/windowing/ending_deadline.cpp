#include "host/windowing/ending_deadline.h"

#include <unistd.h>

#include <cstdio>

#include "host/common/report.h"

namespace host {

EndingDeadline::EndingDeadline(std::chrono::milliseconds grace)
    : grace_(grace), thread_([this] { watch(); }) {}

EndingDeadline::~EndingDeadline() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        over_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void EndingDeadline::start(int status) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (status_) return;
        status_ = status;
    }
    changed_.notify_all();
}

void EndingDeadline::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return over_ || status_; });
    if (changed_.wait_for(lock, grace_, [this] { return over_; })) return;
    // Nothing of the window can be handed back without its server; the
    // recorder's screens are whole, or a PNG without its JSON.
    report("the window's display does not answer; the run ends without handing it back");
    std::fflush(stdout);
    _exit(*status_);
}

}  // namespace host
