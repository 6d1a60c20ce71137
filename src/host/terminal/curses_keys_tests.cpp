#include <curses.h>
#include <gtest/gtest.h>

#include "host/terminal/curses_keys.h"
#include "pc/hardware/keyboard.h"

namespace host {
namespace {

// The BIOS's own codes, scan code high and ASCII low, as getch sees them.
TEST(CursesKeys, CursesCodesGiveTheirBiosKeys) {
    const struct {
        int code;
        WORD bios;
    } cases[] = {
        {'\t', 0x0F09},
        {KEY_BTAB, 0x0F00},
        {'\r', 0x1C0D},
        {'\n', 0x1C0D},
        {KEY_ENTER, 0x1C0D},
        {27, 0x011B},
        {KEY_BACKSPACE, 0x0E08},
        {127, 0x0E08},
        {8, 0x0E08},
        {KEY_UP, 72 << 8},
        {KEY_DOWN, 80 << 8},
        {KEY_LEFT, 75 << 8},
        {KEY_RIGHT, 77 << 8},
        {KEY_HOME, 71 << 8},
        {KEY_END, 79 << 8},
        {KEY_PPAGE, 73 << 8},
        {KEY_NPAGE, 81 << 8},
        {KEY_DC, 83 << 8},
        {KEY_F(1), 59 << 8},
        {KEY_F(2), 60 << 8},
        {KEY_F(10), 68 << 8},
        {' ', 0x3920},
        {'a', 'a'},
        {'Z', 'Z'},
        {'~', '~'},
        {'1', '1'},
        {1, 1},  // Ctrl-A
    };
    for (const auto& c : cases) {
        EXPECT_EQ(curses_bios_key(c.code), c.bios) << c.code;
    }
}

TEST(CursesKeys, KeysThePcHasNotAreLeftOut) {
    // F11, Insert, a resize, the bytes of "é" in UTF-8, NUL.
    for (int code : {KEY_F(11), KEY_F(12), KEY_IC, KEY_RESIZE, KEY_MOUSE, 0xC3, 0xA9, 0}) {
        EXPECT_EQ(curses_bios_key(code), std::nullopt) << code;
    }
}

}  // namespace
}  // namespace host
