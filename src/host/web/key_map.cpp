/*
 * Turns a browser's key name into a BIOS key, scan code high and ASCII low, by trying Shift-TAB,
 * the table of names, the function keys and single characters in turn; the first match wins.
 */
#include "host/web/key_map.h"

#include <array>
#include <utility>

#include "pc/hardware/keyboard.h"

namespace host {

namespace {

constexpr WORD extended(BYTE scan) {
    return pc::bios_key(scan, 0);
}

const std::array<std::pair<std::string_view, WORD>, 13> named_keys = {{
    {"Enter", pc::ascii_key('\r')},
    {"Backspace", pc::ascii_key('\b')},
    {"Escape", pc::ascii_key(27)},
    {"ArrowUp", extended(pc::scan::up)},
    {"ArrowDown", extended(pc::scan::down)},
    {"ArrowLeft", extended(pc::scan::left)},
    {"ArrowRight", extended(pc::scan::right)},
    {"Home", extended(pc::scan::home)},
    {"End", extended(pc::scan::end)},
    {"PageUp", extended(pc::scan::page_up)},
    {"PageDown", extended(pc::scan::page_down)},
    {"Delete", extended(pc::scan::del)},
    {"Tab", pc::ascii_key('\t')},
}};

// "F1".."F10": the function key's number, else 0.
int function_key(std::string_view key) {
    // The length test comes first, so that key[0] and key[1] exist; "F1x" passes here and fails
    // only against "F10".
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F' || key[1] < '1' || key[1] > '9') return 0;
    if (key.size() == 2) return key[1] - '0';
    return key == "F10" ? 10 : 0;
}

}  // namespace

std::optional<WORD> web_key(std::string_view key, bool shift) {
    // Tested before the table, which ignores Shift and would give TAB's 0x0F09 instead of 0x0F00.
    if (key == "Tab" && shift) return extended(pc::scan::shift_tab);
    for (const auto& [name, bios] : named_keys) {
        if (key == name) return bios;
    }
    if (const int f = function_key(key); f != 0) {
        // "F5" gives 59 + 5 - 1 = 63, so 0x3F00.
        return extended(static_cast<BYTE>(pc::scan::f1 + f - 1));
    }
    if (key.size() == 1 && key[0] >= ' ' && key[0] < 0x7F) {
        return pc::ascii_key(static_cast<BYTE>(key[0]));
    }
    return std::nullopt;
}

}  // namespace host
