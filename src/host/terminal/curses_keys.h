#pragma once

#include <optional>

#include "pc/hardware/types.h"

namespace host {

// The BIOS key of a key as curses reads it with its keypad on: one of its
// KEY_ codes or a character. TAB and Shift-TAB, RETURN, BACKSPACE, ESC, the
// cursor block, F1-F10 and the ASCII characters have one; keys the PC's
// keyboard lacks (F11, Insert, the bytes of a non-ASCII character) have none.
std::optional<WORD> curses_bios_key(int code);

}  // namespace host
