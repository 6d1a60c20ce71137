#include "host/common/visible_text.h"

#include <cstdio>

namespace host {

namespace {

// The length of the UTF-8 sequence at the start of `text` that encodes a
// character other than a C1 control, or 0 when it is not one.
std::size_t printable_sequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are not UTF-8.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return 0;
    }
    return code <= 0x9F ? 0 : length;
}

}  // namespace

std::string visible(std::string_view text, Lines lines) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.front());
        std::size_t taken = 1;
        if ((lines == Lines::kept && (c == '\n' || c == '\t')) || (c >= 0x20 && c < 0x7F)) {
            shown += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            shown += '^';
            shown += static_cast<char>(c ^ 0x40);
        } else if ((taken = printable_sequence(text)) != 0) {
            shown.append(text.substr(0, taken));
        } else {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            shown += octal;
            taken = 1;
        }
        text.remove_prefix(taken);
    }
    return shown;
}

}  // namespace host
