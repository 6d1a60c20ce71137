#pragma once

#include <string>

#include "host/render/font.h"
#include "pc/hardware/video_adapter.h"

namespace host {

// The PNG file of the screen `video` shows, text drawn in `font` with the
// cursor in its on phase: what a recording holds of it.
std::string screen_png(const pc::VideoAdapter& video, const render::Font& font);

// The same, with a pHYs chunk that shows it at 4:3, as the monitor does:
// the screen saved for a person to look at.
std::string saved_screen_png(const pc::VideoAdapter& video, const render::Font& font);

}  // namespace host
