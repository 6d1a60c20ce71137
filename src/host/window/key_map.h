#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "pc/hardware/types.h"

namespace host {

// Alt+RETURN and F11 switch between a window and full screen; the PC does
// not see them.
bool toggles_full_screen(const SDL_Keysym& key);

// The BIOS key of a key press that types no text: TAB and Shift-TAB,
// RETURN, BACKSPACE, ESC, the cursor block and F1-F10. Keys that type text
// come as text input instead, in the person's keyboard layout.
std::optional<WORD> bios_key(const SDL_Keysym& key);

// The BIOS keys of typed text: its printable ASCII characters; anything
// else has no key on the PC's keyboard and is left out.
std::vector<WORD> text_keys(std::string_view utf8);

}  // namespace host
