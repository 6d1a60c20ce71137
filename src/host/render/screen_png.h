#pragma once

#include <string>

#include "host/render/font.h"
#include "pc/hardware/video_adapter.h"

namespace render {

// The PNG file of the screen as it is: a graphics mode's own pixels, or
// the text screen as a VGA draws it (720x400, the cursor shown) in its 16
// colours, at 4 bits a pixel, a sixth of the bytes to compress that 24-bit
// pixels would be. With `at_four_by_three`, the file says the shape of its
// pixels that shows it at 4:3, as the monitor does.
std::string screen_png(const pc::VideoAdapter& video, const Font& font,
                       bool at_four_by_three = false);

}  // namespace render
