#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>

#include "pc/hardware/types.h"

namespace host {

struct DecodedKey {
    std::size_t length = 0;   // bytes taken; 0 when more bytes are needed
    std::optional<WORD> key;  // the BIOS key, or nothing for bytes no key stands for
};

// Decodes the key at the start of `bytes` (not empty) as terminals send them:
// ASCII, the xterm, VT220, rxvt and Linux console escape sequences. When the
// bytes may be the start of a longer sequence and `more_may_follow`, asks for
// more (length 0); otherwise a lone ESC is the ESC key.
DecodedKey decode_key(std::string_view bytes, bool more_may_follow);

// Decodes the keys at the start of `bytes` into `keys`, and returns how many
// bytes that took: all but an unfinished sequence at the end.
std::size_t decode_keys(std::string_view bytes, bool more_may_follow, std::deque<WORD>& keys);

}  // namespace host
