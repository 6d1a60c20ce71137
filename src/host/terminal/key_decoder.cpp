#include "host/terminal/key_decoder.h"

#include "pc/hardware/keyboard.h"

namespace host {

namespace {

constexpr BYTE escape = 27;

constexpr WORD extended(BYTE scan) {
    return pc::bios_key(scan, 0);
}
constexpr WORD function_key(int number) {
    return extended(pc::scan::f1 + number - 1);
}

// The bytes so far begin a sequence: wait for its rest, or take the ESC alone.
DecodedKey unfinished(bool more_may_follow) {
    return more_may_follow ? DecodedKey{} : DecodedKey{1, pc::ascii_key(escape)};
}

// Final letters shared by CSI and SS3 sequences (ESC [ A, ESC O A, ESC [ 1;2 A).
std::optional<WORD> letter_key(char final) {
    switch (final) {
        case 'A':
            return extended(pc::scan::up);
        case 'B':
            return extended(pc::scan::down);
        case 'C':
            return extended(pc::scan::right);
        case 'D':
            return extended(pc::scan::left);
        case 'H':
            return extended(pc::scan::home);
        case 'F':
            return extended(pc::scan::end);
        case 'P':
            return function_key(1);
        case 'Q':
            return function_key(2);
        case 'R':
            return function_key(3);
        case 'S':
            return function_key(4);
        default:
            return std::nullopt;
    }
}

// ESC [ n ~ of VT220 editing and function keys (rxvt's Home and End are 7 and 8).
std::optional<WORD> tilde_key(int number) {
    switch (number) {
        case 1:
        case 7:
            return extended(pc::scan::home);
        case 3:
            return extended(pc::scan::del);
        case 4:
        case 8:
            return extended(pc::scan::end);
        case 5:
            return extended(pc::scan::page_up);
        case 6:
            return extended(pc::scan::page_down);
        default:
            break;
    }
    if (number >= 11 && number <= 15) return function_key(number - 10);
    if (number >= 17 && number <= 21) return function_key(number - 11);
    return std::nullopt;
}

// ESC [ parameters intermediates final, from the byte after the '['.
DecodedKey decode_csi(std::string_view bytes, bool more_may_follow) {
    std::size_t i = 2;
    // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
    if (i < bytes.size() && bytes[i] == '[') {
        if (i + 1 >= bytes.size()) return unfinished(more_may_follow);
        const char letter = bytes[i + 1];
        if (letter >= 'A' && letter <= 'E') return {i + 2, function_key(letter - 'A' + 1)};
        return {i + 2, std::nullopt};
    }
    int number = 0;
    bool first_parameter = true;
    while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) {
        if (bytes[i] >= '0' && bytes[i] <= '9' && first_parameter) {
            number = number * 10 + (bytes[i] - '0');
        } else {
            first_parameter = false;
        }
        ++i;
    }
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
    if (i >= bytes.size()) return unfinished(more_may_follow);
    const char final = bytes[i];
    if (final < 0x40 || final > 0x7E) return {1, pc::ascii_key(escape)};  // no sequence after all
    if (final == 'Z') return {i + 1, extended(pc::scan::shift_tab)};
    if (final == '~') return {i + 1, tilde_key(number)};
    return {i + 1, letter_key(final)};
}

// The length of the UTF-8 sequence a lead byte starts.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

DecodedKey decode_key(std::string_view bytes, bool more_may_follow) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first == escape) {
        if (bytes.size() == 1) return unfinished(more_may_follow);
        if (bytes[1] == '[') return decode_csi(bytes, more_may_follow);
        if (bytes[1] == 'O') {
            if (bytes.size() == 2) return unfinished(more_may_follow);
            if (bytes[2] == 'M') return {3, pc::ascii_key(13)};  // Enter on the keypad
            return {3, letter_key(bytes[2])};
        }
        // ESC before another key (Alt, or ESC pressed twice): ESC, then that key.
        return {1, pc::ascii_key(escape)};
    }
    switch (first) {
        case 8:
        case 127:
            return {1, pc::ascii_key(8)};
        case '\n':
        case '\r':
            return {1, pc::ascii_key(13)};
        case 0:
            return {1, std::nullopt};
        default:
            break;
    }
    if (first < 0x80) return {1, pc::ascii_key(first)};
    // The program takes ASCII keys only: other characters are passed over whole.
    const std::size_t length = utf8_length(first);
    if (bytes.size() < length) return {more_may_follow ? 0u : bytes.size(), std::nullopt};
    return {length, std::nullopt};
}

std::size_t decode_keys(std::string_view bytes, bool more_may_follow, std::deque<WORD>& keys) {
    std::size_t taken = 0;
    while (taken < bytes.size()) {
        const DecodedKey decoded = decode_key(bytes.substr(taken), more_may_follow);
        if (decoded.length == 0) break;
        if (decoded.key) keys.push_back(*decoded.key);
        taken += decoded.length;
    }
    return taken;
}

}  // namespace host
