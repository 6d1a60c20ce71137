#pragma once

#include <memory>
#include <string>
#include <utility>

#include "host/common/display_settings.h"
#include "host/render/image.h"
#include "host/window/painter.h"
#include "host/window/sdl.h"
#include "host/windowing/display_loss_watch.h"

namespace host {

// The PC's monitor as a window with VELMOQ's icon, at first titled
// "VELMOQ": shows a screen image filling the 4:3 screen, as `scale` says,
// black around it; opens large enough to show 800x600 pixel for pixel,
// where the display has room; resizable and able to fill the display.
class Monitor {
  public:
    // On the first of the window `systems` (SDL's video drivers, separated
    // by commas) that works. Throws sdl::Error when SDL, the window or its
    // renderer cannot be had.
    Monitor(Scale scale, const std::string& systems);

    // Shows `image`: one upload, one present.
    void show(render::RgbImage image) { painter_->show(std::move(image)); }
    // Draws the shown screen again, as after the window was uncovered or
    // resized.
    void redraw() { painter_->redraw(); }
    void toggle_full_screen();
    void title(const std::string& text);

  private:
    sdl::Video video_;
    sdl::Window window_;
    std::unique_ptr<Painter> painter_;
    DisplayLossWatch loss_;  // while SDL has the window
    std::string title_;
};

}  // namespace host
