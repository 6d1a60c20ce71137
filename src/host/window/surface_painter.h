#pragma once

#include <optional>

#include "host/common/display_settings.h"
#include "host/window/painter.h"
#include "host/window/sdl.h"
#include "host/windowing/pixel_painter.h"

namespace host {

// Paints straight into the window's own surface on the CPU, for where
// OpenGL would be drawn by the CPU anyway, with no texture, renderer or
// OpenGL behind it.
class SurfacePainter final : public Painter {
  public:
    // Throws sdl::Error when the window has no surface, std::runtime_error
    // when its pixels do not fit.
    SurfacePainter(SDL_Window* window, Scale scale);

    // How the painter draws pixels of `format`: where they are of 32 bits,
    // each channel a whole byte of them.
    static std::optional<PixelLayout> layout(const SDL_PixelFormat& format);

    void show(render::RgbImage image) override;
    void redraw() override;

  private:
    SDL_Window* window_;
    PixelPainter painter_;
    render::RgbImage image_;  // the shown image, kept for redraws
};

}  // namespace host
