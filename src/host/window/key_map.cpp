/*
 * Maps SDL input to BIOS keys by two routes: bios_key takes key presses that type no text,
 * text_keys the characters typed. As text_keys drops control characters, a key such as RETURN or
 * TAB does not arrive by both.
 */
#include "host/window/key_map.h"

#include "pc/hardware/keyboard.h"

namespace host {

bool toggles_full_screen(const SDL_Keysym& key) {
    const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    return key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT) != 0);
}

// Alt is not looked at here: Alt+RETURN would give RETURN's 0x1C0D, so toggles_full_screen has to
// be asked first.
std::optional<WORD> bios_key(const SDL_Keysym& key) {
    namespace scan = pc::scan;
    const auto extended = [](BYTE code) { return pc::bios_key(code, 0); };
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
        // SDL numbers F1 to F10 consecutively, as the scan codes are: F10 gives 59 + 9 = 68, so
        // 0x4400.
        return extended(static_cast<BYTE>(scan::f1 + (key.sym - SDLK_F1)));
    }
    switch (key.sym) {
        case SDLK_TAB:
            return (key.mod & KMOD_SHIFT) != 0 ? extended(scan::shift_tab) : pc::ascii_key('\t');
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return pc::ascii_key('\r');
        case SDLK_BACKSPACE:
            return pc::ascii_key('\b');
        case SDLK_ESCAPE:
            return pc::ascii_key(27);
        case SDLK_UP:
            return extended(scan::up);
        case SDLK_DOWN:
            return extended(scan::down);
        case SDLK_LEFT:
            return extended(scan::left);
        case SDLK_RIGHT:
            return extended(scan::right);
        case SDLK_HOME:
            return extended(scan::home);
        case SDLK_END:
            return extended(scan::end);
        case SDLK_PAGEUP:
            return extended(scan::page_up);
        case SDLK_PAGEDOWN:
            return extended(scan::page_down);
        case SDLK_DELETE:
            return extended(scan::del);
        default:
            return std::nullopt;
    }
}

std::vector<WORD> text_keys(std::string_view utf8) {
    std::vector<WORD> keys;
    for (char c : utf8) {
        // Plain char may be signed, and a byte such as C3h would then compare as negative.
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of a multi-byte character are all 80h or above.
        if (byte >= ' ' && byte < 0x7F) keys.push_back(pc::ascii_key(byte));
    }
    return keys;
}

}  // namespace host
