#include <gtest/gtest.h>

#include "host/window/key_map.h"

namespace host {
namespace {

SDL_Keysym key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Keysym k{};
    k.sym = sym;
    k.mod = mod;
    return k;
}

// The BIOS's own codes, scan code high and ASCII low, as getch sees them.
TEST(KeyMap, KeysWithoutTextGiveTheirBiosCodes) {
    const struct {
        SDL_Keysym key;
        WORD bios;
    } cases[] = {
        {key(SDLK_TAB), 0x0F09},       {key(SDLK_TAB, KMOD_LSHIFT), 0x0F00},
        {key(SDLK_RETURN), 0x1C0D},    {key(SDLK_KP_ENTER), 0x1C0D},
        {key(SDLK_BACKSPACE), 0x0E08}, {key(SDLK_ESCAPE), 0x011B},
        {key(SDLK_UP), 72 << 8},       {key(SDLK_DOWN), 80 << 8},
        {key(SDLK_LEFT), 75 << 8},     {key(SDLK_RIGHT), 77 << 8},
        {key(SDLK_HOME), 71 << 8},     {key(SDLK_END), 79 << 8},
        {key(SDLK_PAGEUP), 73 << 8},   {key(SDLK_PAGEDOWN), 81 << 8},
        {key(SDLK_DELETE), 83 << 8},   {key(SDLK_F1), 59 << 8},
        {key(SDLK_F10), 68 << 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bios_key(c.key), c.bios) << SDL_GetKeyName(c.key.sym);
    }
    // Keys that type text arrive as text; F11 and F12 have no BIOS code here.
    for (SDL_Keycode sym : {SDLK_a, SDLK_SPACE, SDLK_1, SDLK_F11, SDLK_F12, SDLK_LSHIFT}) {
        EXPECT_EQ(bios_key(key(sym)), std::nullopt) << SDL_GetKeyName(sym);
    }
}

TEST(KeyMap, AltReturnAndF11SwitchFullScreen) {
    EXPECT_TRUE(toggles_full_screen(key(SDLK_RETURN, KMOD_LALT)));
    EXPECT_TRUE(toggles_full_screen(key(SDLK_KP_ENTER, KMOD_RALT)));
    EXPECT_TRUE(toggles_full_screen(key(SDLK_F11)));
    EXPECT_FALSE(toggles_full_screen(key(SDLK_RETURN)));
    EXPECT_FALSE(toggles_full_screen(key(SDLK_a, KMOD_LALT)));
}

TEST(KeyMap, TextGivesItsPrintableAsciiCharacters) {
    // "é" and "€" are two and three UTF-8 bytes; a control character is no
    // text a key types.
    const std::vector<WORD> keys = text_keys(
        "a \xC3\xA9Z~\xE2\x82\xAC\x7F"
        "1");
    EXPECT_EQ(keys, (std::vector<WORD>{'a', 0x3920, 'Z', '~', '1'}));
}

}  // namespace
}  // namespace host
