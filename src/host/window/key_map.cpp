/*
 * Translates an SDL key press into a WindowKey by its key code, with Shift and Alt read from the
 * press's modifier bits.
 */
#include "host/window/key_map.h"

namespace host {

WindowKey window_key(const SDL_Keysym& key) {
    using Name = WindowKey::Name;
    static constexpr struct {
        SDL_Keycode sym;
        Name name;
    } named[] = {
        {SDLK_TAB, Name::tab},
        {SDLK_RETURN, Name::enter},
        {SDLK_KP_ENTER, Name::keypad_enter},
        {SDLK_BACKSPACE, Name::backspace},
        {SDLK_ESCAPE, Name::escape},
        {SDLK_UP, Name::up},
        {SDLK_DOWN, Name::down},
        {SDLK_LEFT, Name::left},
        {SDLK_RIGHT, Name::right},
        {SDLK_HOME, Name::home},
        {SDLK_END, Name::end},
        {SDLK_PAGEUP, Name::page_up},
        {SDLK_PAGEDOWN, Name::page_down},
        {SDLK_DELETE, Name::del},
    };
    // A key that neither the range nor the table below knows stays Name::other, with its modifiers
    // still reported.
    WindowKey pressed{Name::other, (key.mod & KMOD_SHIFT) != 0, (key.mod & KMOD_ALT) != 0};
    // SDL numbers F1 to F12 without gaps, so the distance from F1 is the index: F10 gives 9. The
    // bounds keep it within 0 to 11.
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F12) {
        pressed.name = function_key(static_cast<int>(key.sym - SDLK_F1));
    }
    for (const auto& n : named) {
        if (n.sym == key.sym) pressed.name = n.name;
    }
    return pressed;
}

}  // namespace host
