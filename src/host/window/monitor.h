#pragma once

#include "host/render/image.h"
#include "host/window/layout.h"
#include "host/window/sdl.h"

namespace host {

// The PC's monitor as a window titled "VELMOQ": shows a screen image at its
// monitor shape, letterboxed in black; resizable and able to fill the
// screen.
class Monitor {
  public:
    // Throws sdl::Error when SDL, the window or its renderer cannot be had.
    Monitor();

    // Shows `image` at `shape`: one upload, one present.
    void show(const render::RgbImage& image, Size shape);
    // Draws the shown screen again, as after the window was uncovered or
    // resized.
    void redraw();
    void toggle_full_screen();

  private:
    void upload(const render::RgbImage& image);

    sdl::Video video_;
    sdl::Window window_;
    sdl::Renderer renderer_;
    sdl::Texture texture_;
    Size shape_;
};

}  // namespace host
