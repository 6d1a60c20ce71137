#pragma once

#include <SDL.h>

#include <string>

struct _XDisplay;  // Xlib's Display

namespace host {

// The X display SDL shows `window` on, or null on another video driver.
_XDisplay* x11_display(SDL_Window* window);

// Sets `window`'s title to the UTF-8 `title` on X11, as set_x11_title does,
// and says whether it did; elsewhere SDL is to set it. SDL converts a title
// to the locale's characters first, which fails for any but ASCII in the C
// locale, and then leaks the conversion's text.
bool set_x11_title(SDL_Window* window, const std::string& title);

// How many times as large as at 96 dots an inch the desktop SDL's video
// driver shows windows on draws, asked before there is a window, so that it
// opens at its size: 1 on a driver other than X11, where the window system
// scales windows itself.
int desktop_scale();

}  // namespace host
