#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "pc/hardware/types.h"

namespace host {

// A key pressed in a window, as every window system names it: the keys
// that type no text by their names, Shift and Alt held or not. Keys that
// type text come as text instead, in the person's keyboard layout.
struct WindowKey {
    enum class Name {
        other,  // a key that types text, a modifier, or one the PC has not
        tab,
        enter,
        keypad_enter,
        backspace,
        escape,
        up,
        down,
        left,
        right,
        home,
        end,
        page_up,
        page_down,
        del,
        f1,  // F1 to F12 follow one another
        f12 = f1 + 11,
    };
    Name name = Name::other;
    bool shift = false;
    bool alt = false;
};

// F1 + `n`, for n from 0 to 11.
constexpr WindowKey::Name function_key(int n) {
    return static_cast<WindowKey::Name>(static_cast<int>(WindowKey::Name::f1) + n);
}

// Alt+RETURN and F11 switch between a window and full screen; the PC does
// not see them.
bool toggles_full_screen(const WindowKey& key);

// F12 saves the screen; the PC does not see it.
bool saves_screen(const WindowKey& key);

// The BIOS key of a key press that types no text: TAB and Shift-TAB,
// RETURN, BACKSPACE, ESC, the cursor block and F1-F10.
std::optional<WORD> bios_key(const WindowKey& key);

// The BIOS keys of typed text: its printable ASCII characters; anything
// else has no key on the PC's keyboard and is left out.
std::vector<WORD> text_keys(std::string_view utf8);

}  // namespace host
