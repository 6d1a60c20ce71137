#pragma once

#include "host/common/display_settings.h"
#include "host/terminal/curses_colours.h"
#include "pc/hardware/video_adapter.h"

namespace host {

// The PC's 80x25 text screen drawn with curses in the colours the terminal
// has. Needs curses started.
class TextScreen {
  public:
    // In at most `colours`, and those the terminal's description has.
    TextScreen(bool utf8, Colours colours);

    // Draws the screen and its cursor, or a request for a larger terminal
    // (as much of it as the terminal's width holds) when it does not fit,
    // and writes the update at once. A last row of blanks is no reason to
    // ask: a terminal of 24 rows shows the other 24.
    void draw(const pc::VideoAdapter& video);
    // Something else drew on the terminal: the next draw repaints all of it.
    void invalidate();

  private:
    // The first `rows` rows of the screen.
    void draw_cells(const pc::VideoAdapter& video, int rows);
    void draw_request();

    bool utf8_;
    Colours colours_ = Colours::c2;
};

}  // namespace host
