#pragma once

#include "host/render/image.h"

namespace host {

// Draws screen images into the window and shows them, each placed as the
// window's scale says, black around it.
class Painter {
  public:
    virtual ~Painter() = default;
    // Draws `image` and shows it, keeping what it needs to draw it again.
    virtual void show(render::RgbImage image) = 0;
    // Draws the shown image again, as after the window was uncovered or
    // resized.
    virtual void redraw() = 0;
};

}  // namespace host
