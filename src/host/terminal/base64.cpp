/*
 * Encodes bytes as base64, three at a time into four digits, then pads what is left over.
 */
#include "host/terminal/base64.h"

#include <cstdint>

namespace host {

std::string base64(std::string_view bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Through uint8_t, since a plain char may be signed and a byte such as 0xFF would set all the
    // higher bits of the group.
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += digits[group >> 18];
        out += digits[group >> 12 & 63];
        out += digits[group >> 6 & 63];
        out += digits[group & 63];
    }
    if (const std::size_t left = bytes.size() - i; left > 0) {
        // One byte left, "f" (0x66): the group 0x660000 gives digits 25 and 32, "Zg", then "==".
        const std::uint32_t group = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
        out += digits[group >> 18];
        out += digits[group >> 12 & 63];
        out += left == 2 ? digits[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace host
