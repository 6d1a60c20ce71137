/*
 * Checks how PC text attributes become curses colours, pairs and emphasis, and which colour depth
 * is chosen for a terminal. The tests call pure functions and compare numbers, so no curses screen
 * is started; curses.h supplies just the COLOR_ constants.
 */
#include <curses.h>
#include <gtest/gtest.h>

#include <set>

#include "host/terminal/curses_colours.h"

namespace host {
namespace {

// An attribute's low four bits are the foreground and the next three the background. 0x1F is thus
// 15 on 1: c16 gives 7 + 8 = 15 on blue, while c8 gives 7 on blue and leaves the brightness to
// bold.
TEST(CursesColours, PcColoursInCursesNumbers) {
    using D = Colours;
    const struct {
        BYTE attribute;
        Colours depth;
        short foreground, background;
        bool bold;
    } cases[] = {
        // White on blue, the start-up screen: curses's blue is 4, not 1.
        {0x1F, D::c16, 15, COLOR_BLUE, false},
        {0x1F, D::c8, COLOR_WHITE, COLOR_BLUE, true},
        {0x1F, D::c256, 231, 19, false},
        // Red on blue, the highlight.
        {0x14, D::c16, COLOR_RED, COLOR_BLUE, false},
        {0x14, D::c8, COLOR_RED, COLOR_BLUE, false},
        {0x14, D::c256, 124, 19, false},
        // Brown and yellow: yellow is bright brown.
        {0x06, D::c16, COLOR_YELLOW, COLOR_BLACK, false},
        {0x0E, D::c16, 8 + COLOR_YELLOW, COLOR_BLACK, false},
        {0x0E, D::c8, COLOR_YELLOW, COLOR_BLACK, true},
        {0x06, D::c256, 130, 16, false},
        {0x0E, D::c256, 227, 16, false},
        // Grey shades, and cyan and magenta on each other.
        {0x78, D::c256, 240, 248, false},
        {0x53, D::c16, COLOR_CYAN, COLOR_MAGENTA, false},
        {0x35, D::c8, COLOR_MAGENTA, COLOR_CYAN, false},
        // Bit 7 blinks on the PC: it is not a bright background.
        {0x9F, D::c16, 15, COLOR_BLUE, false},
        {0xC2, D::c256, 34, 124, false},
    };
    for (const auto& c : cases) {
        const CellStyle style = cell_style(c.attribute, c.depth);
        // The attribute is streamed as an int, so a failure names its case in decimal: 0x1F shows
        // as 31.
        EXPECT_EQ(style.foreground, c.foreground) << int{c.attribute};
        EXPECT_EQ(style.background, c.background) << int{c.attribute};
        EXPECT_EQ(style.bold, c.bold) << int{c.attribute};
    }
}

// Pairs must stay below pairs_used(), and different colours must not share one. At c16, 0x1F gets
// pair 1 + 1 * 16 + 15 = 32 and the highest is 128, of 129; at c8 it gets 1 * 8 + 7 = 15, of 64.
TEST(CursesColours, OnePairForEachLookWithinTheTerminalsPairs) {
    for (Colours depth : {Colours::c8, Colours::c16, Colours::c256}) {
        std::set<short> pairs;
        std::set<std::pair<short, short>> looks;
        for (int attribute = 0; attribute < 0x100; ++attribute) {
            const CellStyle style = cell_style(static_cast<BYTE>(attribute), depth);
            EXPECT_GE(style.pair, 0);
            EXPECT_LT(style.pair, pairs_used(depth));
            // Setting the blink bit must not change the pair.
            EXPECT_EQ(cell_style(static_cast<BYTE>(attribute | 0x80), depth).pair, style.pair);
            pairs.insert(style.pair);
            looks.insert({style.foreground, style.background});
        }
        // Both counts are 64 at c8, where bright and plain foregrounds share a pair, and 128 at
        // the other two depths.
        EXPECT_EQ(pairs.size(), looks.size());
    }
}

// Colours and pairs must both suffice. With 256 colours but 64 pairs, c256 and c16 fail, each
// needing 129, and c8 just fits; with 8 pairs not even c8 does.
TEST(CursesColours, DepthFromWhatTheTerminalHas) {
    EXPECT_EQ(curses_colours(256, 65536), Colours::c256);
    EXPECT_EQ(curses_colours(256, 64), Colours::c8);
    EXPECT_EQ(curses_colours(16, 256), Colours::c16);
    EXPECT_EQ(curses_colours(8, 64), Colours::c8);  // the Linux console
    EXPECT_EQ(curses_colours(0, 0), Colours::c2);
    EXPECT_EQ(curses_colours(8, 8), Colours::c2);
}

// Without colours, a foreground of 8 or more turns bold and a background above 1 is reversed: 0x1F
// (15 on 1) is bold only, 0x70 (0 on 7) is reversed.
TEST(CursesColours, MonochromeMarksBrightTextAndLightBackgrounds) {
    EXPECT_TRUE(cell_style(0x1F, Colours::c2).bold);
    EXPECT_FALSE(cell_style(0x1F, Colours::c2).reverse);
    EXPECT_TRUE(cell_style(0x70, Colours::c2).reverse);
    EXPECT_FALSE(cell_style(0x07, Colours::c2).bold);
}

}  // namespace
}  // namespace host
