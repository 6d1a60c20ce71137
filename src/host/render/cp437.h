#pragma once

#include <string>
#include <string_view>

#include "pc/hardware/types.h"

namespace render {

// The Unicode character that code page 437, the PC's character set, shows
// for `code` (the graphic symbols included, as the text screen shows them for
// codes below 32; U+0000 for code 0, which shows blank).
char32_t cp437_to_unicode(BYTE code) noexcept;

// The character a cell holding `code` shows as text: cp437_to_unicode, with
// code 0 a space.
inline char32_t cp437_shown(BYTE code) noexcept {
    return code == 0 ? U' ' : cp437_to_unicode(code);
}

// The characters cells holding `codes` show (cp437_shown), in UTF-8.
std::string cp437_utf8(std::string_view codes);

// Appends the character `c` to `out` in UTF-8.
void append_utf8(std::string& out, char32_t c);

}  // namespace render
