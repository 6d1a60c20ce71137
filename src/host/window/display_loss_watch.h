#pragma once

#include <SDL.h>

struct _XDisplay;  // Xlib's Display

namespace host {

// Ends the run when the X server behind the window goes away: with a
// message on standard error and exit_host_failure, at once. Xlib's own
// answer is exit status 1; and once the server has gone, SDL can be neither
// used nor shut down (it waits for the server's answers for ever, and
// wakes its wait for events through a second connection to the server),
// while the display it held, all there was to hand back, has gone with the
// server. On a video driver other than X11 it watches nothing.
class DisplayLossWatch {
  public:
    explicit DisplayLossWatch(SDL_Window* window);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

  private:
    bool watching_ = false;
    int (*previous_handler_)(_XDisplay*) = nullptr;
};

}  // namespace host
