#include <gtest/gtest.h>

#include "host/web/key_map.h"

namespace host {
namespace {

// The BIOS's own codes, scan code high and ASCII low, as getch sees them.
TEST(WebKeyMap, KeysGiveTheirBiosCodes) {
    const struct {
        const char* key;
        bool shift;
        WORD bios;
    } cases[] = {
        {"Tab", false, 0x0F09},
        {"Tab", true, 0x0F00},
        {"Enter", false, 0x1C0D},
        {"Enter", true, 0x1C0D},
        {"Backspace", false, 0x0E08},
        {"Escape", false, 0x011B},
        {"ArrowUp", false, 72 << 8},
        {"ArrowDown", false, 80 << 8},
        {"ArrowLeft", false, 75 << 8},
        {"ArrowRight", false, 77 << 8},
        {"Home", false, 71 << 8},
        {"End", false, 79 << 8},
        {"PageUp", false, 73 << 8},
        {"PageDown", false, 81 << 8},
        {"Delete", false, 83 << 8},
        {"F1", false, 59 << 8},
        {"F9", false, 67 << 8},
        {"F10", false, 68 << 8},
        {" ", false, 0x3920},
        {"a", false, 'a'},
        {"A", true, 'A'},
        {"~", true, '~'},
        {"\\", false, '\\'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(web_key(c.key, c.shift), c.bios) << c.key << (c.shift ? " with Shift" : "");
    }
}

// Left to the browser: keys the PC has no code for here, and names that are
// not one character of printable ASCII.
TEST(WebKeyMap, OtherKeysAreTheBrowsers) {
    for (const char* key : {"F11", "F12", "F0", "F100", "F1x", "Shift", "Control", "Unidentified",
                            "Dead", "é", "\x7f", "\t", "", "Insert"}) {
        EXPECT_EQ(web_key(key, false), std::nullopt) << key;
    }
}

}  // namespace
}  // namespace host
