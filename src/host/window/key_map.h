#pragma once

#include <SDL.h>

#include "host/windowing/window_keys.h"

namespace host {

// An SDL key press as the window's keys name it.
WindowKey window_key(const SDL_Keysym& key);

}  // namespace host
