#pragma once

#include "host/windowing/window_keys.h"

namespace host {

// An X key press by the window's names: `keysym`, the key's symbol in the
// first group at the first level (as the key is marked, whatever the
// modifiers), and `state`, the modifiers of the event (Shift, Mod1 as Alt).
WindowKey x11_window_key(unsigned long keysym, unsigned state);

}  // namespace host
