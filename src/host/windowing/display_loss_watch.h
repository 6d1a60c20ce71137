#pragma once

struct _XDisplay;  // Xlib's Display

namespace host {

// Ends the run when the X server behind the window goes away: with a
// message on standard error and exit_host_failure, at once. Xlib's own
// answer is exit status 1; and once the server has gone, the window can be
// neither used nor shut down (Xlib waits for the server's answers for
// ever), while the display it held, all there was to hand back, has gone
// with the server. Watches nothing for a window on another window system
// (a null `display`).
class DisplayLossWatch {
  public:
    explicit DisplayLossWatch(_XDisplay* display);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

  private:
    bool watching_ = false;
    int (*previous_handler_)(_XDisplay*) = nullptr;
};

}  // namespace host
