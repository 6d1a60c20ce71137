#include "host/terminal/curses_colours.h"

#include <array>

namespace host {

namespace {

// curses numbers its colours in ANSI order (1 red, 4 blue), the PC in its
// own (1 blue, 4 red).
constexpr std::array<short, 8> ansi_of_pc = {0, 4, 2, 6, 1, 5, 3, 7};

// The xterm colours nearest to the VGA's: 00, 55, AA and FF components.
constexpr std::array<short, 16> xterm256_of_pc = {16,  19, 34, 37, 124, 127, 130, 248,
                                                  240, 63, 83, 87, 203, 207, 227, 231};

constexpr int bright = 8;

}  // namespace

Colours curses_colours(int colors, int color_pairs) {
    if (colors >= 256 && color_pairs >= pairs_used(Colours::c256)) return Colours::c256;
    if (colors >= 16 && color_pairs >= pairs_used(Colours::c16)) return Colours::c16;
    if (colors >= 8 && color_pairs >= pairs_used(Colours::c8)) return Colours::c8;
    return Colours::c2;
}

int pairs_used(Colours colours) {
    switch (colours) {
        case Colours::c2:
            return 0;
        case Colours::c8:
            return 8 * 8;
        default:
            return 1 + 8 * 16;
    }
}

CellStyle cell_style(BYTE attribute, Colours colours) {
    const int foreground = attribute & 0x0F;
    const int background = attribute >> 4 & 0x07;
    CellStyle style;
    switch (colours) {
        case Colours::c2:
            style.bold = foreground >= bright;
            // Black and blue are the screen's dark backgrounds; lighter ones mark text out.
            style.reverse = background > 1;
            return style;
        case Colours::c8:
            style.foreground = ansi_of_pc[foreground % bright];
            style.background = ansi_of_pc[background];
            style.bold = foreground >= bright;
            // The Linux console has just 64 pairs: black on black gets pair 0,
            // the terminal's own colours.
            style.pair = static_cast<short>(background * 8 + foreground % bright);
            return style;
        case Colours::c16:
            style.foreground = static_cast<short>(ansi_of_pc[foreground % bright] +
                                                  (foreground >= bright ? bright : 0));
            style.background = ansi_of_pc[background];
            break;
        case Colours::automatic:
        case Colours::full:
        case Colours::c256:
            style.foreground = xterm256_of_pc[foreground];
            style.background = xterm256_of_pc[background];
            break;
    }
    style.pair = static_cast<short>(1 + background * 16 + foreground);
    return style;
}

}  // namespace host
