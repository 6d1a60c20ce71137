#include <gtest/gtest.h>

#include "host/windowing/window_keys.h"

namespace host {
namespace {

using Name = WindowKey::Name;

// The BIOS's own codes, scan code high and ASCII low, as getch sees them.
TEST(WindowKeys, KeysWithoutTextGiveTheirBiosCodes) {
    const struct {
        WindowKey key;
        WORD bios;
    } cases[] = {
        {{Name::tab}, 0x0F09},        {{Name::tab, true}, 0x0F00},
        {{Name::enter}, 0x1C0D},      {{Name::keypad_enter}, 0x1C0D},
        {{Name::backspace}, 0x0E08},  {{Name::escape}, 0x011B},
        {{Name::up}, 72 << 8},        {{Name::down}, 80 << 8},
        {{Name::left}, 75 << 8},      {{Name::right}, 77 << 8},
        {{Name::home}, 71 << 8},      {{Name::end}, 79 << 8},
        {{Name::page_up}, 73 << 8},   {{Name::page_down}, 81 << 8},
        {{Name::del}, 83 << 8},       {{function_key(0)}, 59 << 8},
        {{function_key(9)}, 68 << 8}, {{Name::tab, false, true}, 0x0F09},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bios_key(c.key), c.bios) << static_cast<int>(c.key.name);
    }
    // Keys that type text arrive as text; F11 and F12 have no BIOS code here.
    for (Name name : {Name::other, function_key(10), Name::f12}) {
        EXPECT_EQ(bios_key({name}), std::nullopt) << static_cast<int>(name);
    }
}

TEST(WindowKeys, AltReturnAndF11SwitchFullScreenAndF12Saves) {
    EXPECT_TRUE(toggles_full_screen({Name::enter, false, true}));
    EXPECT_TRUE(toggles_full_screen({Name::keypad_enter, false, true}));
    EXPECT_TRUE(toggles_full_screen({function_key(10)}));
    EXPECT_FALSE(toggles_full_screen({Name::enter}));
    EXPECT_FALSE(toggles_full_screen({Name::other, false, true}));
    EXPECT_TRUE(saves_screen({Name::f12}));
    EXPECT_FALSE(saves_screen({function_key(10)}));
}

TEST(WindowKeys, TextGivesItsPrintableAsciiCharacters) {
    // "é" and "€" are two and three UTF-8 bytes; a control character is no
    // text a key types.
    const std::vector<WORD> keys = text_keys(
        "a \xC3\xA9Z~\xE2\x82\xAC\x7F"
        "1");
    EXPECT_EQ(keys, (std::vector<WORD>{'a', 0x3920, 'Z', '~', '1'}));
}

}  // namespace
}  // namespace host
