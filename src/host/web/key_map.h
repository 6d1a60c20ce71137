#pragma once

#include <optional>
#include <string_view>

#include "pc/hardware/types.h"

namespace host {

// The BIOS key of a key press in the page, named as the browser names it
// (KeyboardEvent.key: "Tab", "ArrowUp", "F5", "a", "%"): TAB and Shift-TAB,
// RETURN, BACKSPACE, ESC, the cursor block, F1-F10 and the printable ASCII
// characters. Any other key is the browser's, and the PC does not see it.
std::optional<WORD> web_key(std::string_view key, bool shift);

}  // namespace host
