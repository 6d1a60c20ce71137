/*
 * Turns key presses and typed text into the PC's key codes, and picks out the keys the window
 * keeps for itself. A press goes through bios_key and its text through text_keys; the two cover
 * different keys, so a key that arrives both ways is typed once. Nothing here keeps state.
 */
#include "host/windowing/window_keys.h"

#include "pc/hardware/keyboard.h"

namespace host {

using Name = WindowKey::Name;

bool toggles_full_screen(const WindowKey& key) {
    const bool enter = key.name == Name::enter || key.name == Name::keypad_enter;
    // function_key counts from 0, so 10 is F11.
    return key.name == function_key(10) || (enter && key.alt);
}

bool saves_screen(const WindowKey& key) {
    return key.name == Name::f12;
}

std::optional<WORD> bios_key(const WindowKey& key) {
    namespace scan = pc::scan;
    // A low byte of 0 marks a key without a character; the scan code is in the high byte.
    const auto extended = [](BYTE code) { return pc::bios_key(code, 0); };
    const int function = static_cast<int>(key.name) - static_cast<int>(Name::f1);
    // Names before f1 give a negative number and F11 gives 10, so both go on to the switch. F3
    // gives 2, and so scan code 59 + 2 = 61.
    if (function >= 0 && function < 10) return extended(static_cast<BYTE>(scan::f1 + function));
    switch (key.name) {
        case Name::tab:
            // Both have scan code 0Fh: TAB is 0F09h with its character, Shift-TAB 0F00h without.
            return key.shift ? extended(scan::shift_tab) : pc::ascii_key('\t');
        case Name::enter:
        case Name::keypad_enter:
            return pc::ascii_key('\r');
        case Name::backspace:
            return pc::ascii_key('\b');
        case Name::escape:
            return pc::ascii_key(27);
        case Name::up:
            return extended(scan::up);
        case Name::down:
            return extended(scan::down);
        case Name::left:
            return extended(scan::left);
        case Name::right:
            return extended(scan::right);
        case Name::home:
            return extended(scan::home);
        case Name::end:
            return extended(scan::end);
        case Name::page_up:
            return extended(scan::page_up);
        case Name::page_down:
            return extended(scan::page_down);
        case Name::del:
            return extended(scan::del);
        default:
            return std::nullopt;
    }
}

std::vector<WORD> text_keys(std::string_view utf8) {
    std::vector<WORD> keys;
    for (char c : utf8) {
        // Control characters are left out because bios_key gives those keys: RETURN may also come
        // as the text "\r", and would otherwise be typed twice.
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of a multi-byte character are all 80h or above.
        if (byte >= ' ' && byte < 0x7F) keys.push_back(pc::ascii_key(byte));
    }
    return keys;
}

}  // namespace host
