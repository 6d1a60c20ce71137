/*
 * Turns a key code from curses into a BIOS key word: function keys by their distance from F1,
 * named keys through a switch, and the rest as plain ASCII or no key. The order matters, since
 * newline and 127 are below 0x80 too and must be caught before the ASCII test.
 */
#include "host/terminal/curses_keys.h"

#include <curses.h>

#include "pc/hardware/keyboard.h"

namespace host {

std::optional<WORD> curses_bios_key(int code) {
    namespace scan = pc::scan;
    const auto extended = [](BYTE code) { return pc::bios_key(code, 0); };
    if (code >= KEY_F(1) && code <= KEY_F(10)) {
        // The scan codes of F1 to F10 run on without a gap, as KEY_F() does: F10 gives 59 + 9 =
        // 68.
        return extended(static_cast<BYTE>(scan::f1 + (code - KEY_F(1))));
    }
    switch (code) {
        case KEY_BTAB:
            return extended(scan::shift_tab);
        case '\n':
        case KEY_ENTER:
            return pc::ascii_key('\r');
        case 127:
        case KEY_BACKSPACE:
            return pc::ascii_key('\b');
        case KEY_UP:
            return extended(scan::up);
        case KEY_DOWN:
            return extended(scan::down);
        case KEY_LEFT:
            return extended(scan::left);
        case KEY_RIGHT:
            return extended(scan::right);
        case KEY_HOME:
            return extended(scan::home);
        case KEY_END:
            return extended(scan::end);
        case KEY_PPAGE:
            return extended(scan::page_up);
        case KEY_NPAGE:
            return extended(scan::page_down);
        case KEY_DC:
            return extended(scan::del);
        default:
            break;
    }
    // TAB, RETURN, ESC, BACKSPACE as ^H, and the rest of ASCII as typed.
    if (code > 0 && code < 0x80) return pc::ascii_key(static_cast<BYTE>(code));
    // NUL, bytes from 0x80 up and other KEY_ codes, such as KEY_RESIZE, end here.
    return std::nullopt;
}

}  // namespace host
