/*
 * Checks the translation of SDL key presses into WindowKey values with a table of presses and the
 * name, Shift and Alt expected of each. The presses are built by hand, so no window, event queue
 * or SDL start-up is needed.
 */
#include <gtest/gtest.h>

#include "host/window/key_map.h"

namespace host {
namespace {

// Zeroes the fields the translation does not read, such as the scancode, so a case depends on its
// key code and modifiers alone.
SDL_Keysym key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Keysym k{};
    k.sym = sym;
    k.mod = mod;
    return k;
}

// SDL's keys by the window's names, either Shift and either Alt.
TEST(KeyMap, SdlKeysByTheirNames) {
    using Name = WindowKey::Name;
    // Besides the named keys, the table covers both ends of the function key range and keys that
    // must stay Name::other: a letter, Space, a keypad digit, and Shift itself, which still
    // reports shift as true.
    const struct {
        SDL_Keysym key;
        Name name;
        bool shift;
        bool alt;
    } cases[] = {
        {key(SDLK_TAB), Name::tab, false, false},
        {key(SDLK_TAB, KMOD_LSHIFT), Name::tab, true, false},
        {key(SDLK_TAB, KMOD_RSHIFT), Name::tab, true, false},
        {key(SDLK_RETURN, KMOD_LALT), Name::enter, false, true},
        {key(SDLK_KP_ENTER, KMOD_RALT), Name::keypad_enter, false, true},
        {key(SDLK_BACKSPACE), Name::backspace, false, false},
        {key(SDLK_ESCAPE), Name::escape, false, false},
        {key(SDLK_UP), Name::up, false, false},
        {key(SDLK_DOWN), Name::down, false, false},
        {key(SDLK_LEFT), Name::left, false, false},
        {key(SDLK_RIGHT), Name::right, false, false},
        {key(SDLK_HOME), Name::home, false, false},
        {key(SDLK_END), Name::end, false, false},
        {key(SDLK_PAGEUP), Name::page_up, false, false},
        {key(SDLK_PAGEDOWN), Name::page_down, false, false},
        {key(SDLK_DELETE), Name::del, false, false},
        {key(SDLK_F1), function_key(0), false, false},
        {key(SDLK_F10), function_key(9), false, false},
        {key(SDLK_F11), function_key(10), false, false},
        {key(SDLK_F12), Name::f12, false, false},
        {key(SDLK_a), Name::other, false, false},
        {key(SDLK_SPACE), Name::other, false, false},
        {key(SDLK_KP_8), Name::other, false, false},
        {key(SDLK_LSHIFT, KMOD_LSHIFT), Name::other, true, false},
    };
    for (const auto& c : cases) {
        const WindowKey got = window_key(c.key);
        // Failures do not stop the loop, and the key's name in the message tells which case
        // failed, as the cases share these lines.
        EXPECT_EQ(got.name, c.name) << SDL_GetKeyName(c.key.sym);
        EXPECT_EQ(got.shift, c.shift) << SDL_GetKeyName(c.key.sym);
        EXPECT_EQ(got.alt, c.alt) << SDL_GetKeyName(c.key.sym);
    }
}

}  // namespace
}  // namespace host
