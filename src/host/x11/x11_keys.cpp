/*
 * Translates an X key symbol and modifier state into a WindowKey, by a range check for the
 * function keys and a table for the other named ones.
 */
#include "host/x11/x11_keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace host {

WindowKey x11_window_key(unsigned long keysym, unsigned state) {
    using Name = WindowKey::Name;
    // The keypad's keys but ENTER type digits or nothing, as in SDL.
    static constexpr struct {
        unsigned long keysym;
        Name name;
    } named[] = {
        {XK_Tab, Name::tab},
        {XK_Return, Name::enter},
        {XK_KP_Enter, Name::keypad_enter},
        {XK_BackSpace, Name::backspace},
        {XK_Escape, Name::escape},
        {XK_Up, Name::up},
        {XK_Down, Name::down},
        {XK_Left, Name::left},
        {XK_Right, Name::right},
        {XK_Home, Name::home},
        {XK_End, Name::end},
        {XK_Prior, Name::page_up},
        {XK_Next, Name::page_down},
        {XK_Delete, Name::del},
    };
    // A key that neither step below names stays `other`, but still carries its Shift and Alt
    // flags.
    WindowKey pressed{Name::other, (state & ShiftMask) != 0, (state & Mod1Mask) != 0};
    // XK_F1 to XK_F12 are consecutive, so the difference counts from zero: XK_F10 gives 9.
    if (keysym >= XK_F1 && keysym <= XK_F12) {
        pressed.name = function_key(static_cast<int>(keysym - XK_F1));
    }
    for (const auto& n : named) {
        if (n.keysym == keysym) pressed.name = n.name;
    }
    return pressed;
}

}  // namespace host
