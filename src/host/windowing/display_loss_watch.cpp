#include "host/windowing/display_loss_watch.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/common/exit_status.h"
#include "host/common/report.h"

namespace host {

namespace {

// Xlib calls this for whichever of the window's connections meets the loss first,
// in whichever thread; it must not return, or Xlib exits.
[[noreturn]] int end_run(Display* display) {
    report(std::string("the window's display has gone away (the X server ") +
           DisplayString(display) + ")");
    std::fflush(stdout);
    _exit(exit_host_failure);
}

}  // namespace

DisplayLossWatch::DisplayLossWatch(Display* display) : watching_(display != nullptr) {
    if (watching_) previous_handler_ = XSetIOErrorHandler(end_run);
}

DisplayLossWatch::~DisplayLossWatch() {
    if (watching_) XSetIOErrorHandler(previous_handler_);
}

}  // namespace host
