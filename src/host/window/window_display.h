#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/common/display_settings.h"
#include "host/common/interactive_display.h"
#include "host/common/signal_watcher.h"
#include "host/render/font.h"
#include "host/window/monitor.h"
#include "host/windowing/ending_deadline.h"
#include "host/windowing/signal_relay.h"
#include "host/windowing/window_core.h"

namespace host {

// The emulated PC's monitor in an SDL2 window: SDL's events, and the
// screen and its title as WindowCore makes them.
class WindowDisplay final : public InteractiveDisplay {
  public:
    // Opens the window on the graphical display that `settings` found,
    // showing the screen as they say and text in `font`, the program's
    // standard output going to theirs; the font and the output outlive it.
    // Throws sdl::Error when SDL, the window or its renderer cannot be had.
    WindowDisplay(const DisplaySettings& settings, const render::Font& font);

    bool draws_blink() const override { return true; }
    DisplayEvents wait(Clock::time_point until, bool for_key, KeyQueue& typed) override;
    void show(const pc::VideoAdapter& video, bool cursor_on, bool changed) override;
    void standard_output(std::string_view text) override { core_.standard_output(text); }

  private:
    void handle(const SDL_Event& event, KeyQueue& typed, DisplayEvents& events);

    SignalWatcher signals_;
    WindowCore core_;
    std::vector<std::string> drop_;  // the files of the drop under way
    // Outlives SDL, whose shutting down may wait for the server too.
    EndingDeadline deadline_{std::chrono::milliseconds(1500)};
    Monitor monitor_;
    Uint32 signal_event_;
    SignalRelay relay_;  // stopped before SDL is shut down
};

}  // namespace host
