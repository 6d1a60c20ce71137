#pragma once

#include "host/common/display_settings.h"
#include "pc/hardware/types.h"

// The PC's text attributes in the terminal's colours: curses colour numbers,
// pairs and emphasis. (The VGA's own colours, as RGB, are
// render::text_palette.)

namespace host {

// The text screen's colours: c2 none (bright text bold, light backgrounds
// reversed), c8 the eight ANSI colours (bright text bold), c16 the sixteen,
// c256 (also automatic and full) the xterm 256-colour cube and grey ramp,
// nearest to the VGA colours.

// The most colours the text screen shows where curses has `colors` colours
// and `color_pairs` pairs.
Colours curses_colours(int colors, int color_pairs);

// How a text attribute (background x 16 + foreground; bit 7 is blink, not
// shown) looks in the terminal: curses colour numbers and emphasis.
struct CellStyle {
    short foreground = 0;
    short background = 0;
    bool bold = false;
    bool reverse = false;
    short pair = 0;  // the curses colour pair showing foreground on background
                     // (pair 0, the terminal's own colours, cannot be set)
};

CellStyle cell_style(BYTE attribute, Colours colours);

// The number of colour pairs the styles of `colours` use, pair 0 included.
int pairs_used(Colours colours);

}  // namespace host
