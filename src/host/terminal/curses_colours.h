#pragma once

#include "pc/hardware/types.h"

// The PC's text attributes in the terminal's colours: curses colour numbers,
// pairs and emphasis. (The VGA's own colours, as RGB, are
// render::text_palette.)

namespace host {

// How many colours the terminal can show, as far as the text screen cares.
enum class ColorDepth {
    monochrome,  // no colours: bright text bold, light backgrounds reversed
    eight,       // the eight ANSI colours: bright text bold
    sixteen,     // the sixteen ANSI colours
    xterm256,    // the xterm 256-colour cube and grey ramp: nearest to the VGA colours
};

ColorDepth color_depth(int colors, int color_pairs);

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

CellStyle cell_style(BYTE attribute, ColorDepth depth);

// The number of colour pairs the styles of `depth` use, pair 0 included.
int pairs_used(ColorDepth depth);

}  // namespace host
