#pragma once

#include <chrono>
#include <set>
#include <string_view>

#include "host/common/display_settings.h"
#include "host/common/interactive_display.h"
#include "host/common/signal_watcher.h"
#include "host/common/unique_fd.h"
#include "host/render/font.h"
#include "host/windowing/display_loss_watch.h"
#include "host/windowing/ending_deadline.h"
#include "host/windowing/signal_relay.h"
#include "host/windowing/window_core.h"
#include "host/x11/x11_window.h"
#include "host/x11/xdnd.h"

namespace host {

// The emulated PC's monitor in a plain X11 window, for where OpenGL would
// be drawn by the CPU: Xlib's events, waited for beside the signals, and
// the screen and its title as WindowCore makes them.
class X11Display final : public InteractiveDisplay {
  public:
    // Opens the window on `display`, showing the screen as `settings` say
    // and text in `font`, the program's standard output going to theirs;
    // the font and the output outlive it.
    X11Display(XConnection display, const DisplaySettings& settings, const render::Font& font);

    bool draws_blink() const override { return true; }
    DisplayEvents wait(Clock::time_point until, bool for_key, KeyQueue& typed) override;
    void show(const pc::VideoAdapter& video, bool cursor_on, bool changed) override;
    void standard_output(std::string_view text) override { core_.standard_output(text); }

  private:
    // Handles the events that have come; whether there were any.
    bool take_events(KeyQueue& typed, DisplayEvents& events);
    void handle(XEvent& event, KeyQueue& typed, DisplayEvents& events);
    void press(XKeyEvent& key, KeyQueue& typed);

    SignalWatcher signals_;
    WindowCore core_;
    Pipe signalled_;  // the relay's signal numbers, an int each
    // Outlives the window, whose closing may wait for the server too.
    EndingDeadline deadline_{std::chrono::milliseconds(1500)};
    X11Window window_;
    DisplayLossWatch loss_;
    XdndTarget drops_;
    Atom protocols_, delete_window_, ping_;
    std::set<unsigned> held_;  // the keys down, by key code, to tell a repeat
    bool redraw_ = false;      // uncovered or resized
    SignalRelay relay_;
};

}  // namespace host
