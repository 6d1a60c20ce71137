#pragma once

#include <cstdint>
#include <vector>

#include "host/common/display_settings.h"
#include "host/window/layout.h"
#include "host/window/painter.h"
#include "host/window/sdl.h"

namespace host {

// Paints straight into the window's own surface on the CPU, for where
// OpenGL would be drawn by the CPU anyway: each pixel of the window
// computed once, the whole multiples and the linear step in one pass, with
// no texture, renderer or OpenGL behind it.
class SurfacePainter final : public Painter {
  public:
    // Throws sdl::Error when the window has no surface, std::runtime_error
    // when its pixels do not fit.
    SurfacePainter(SDL_Window* window, Scale scale);

    // Whether the painter draws pixels of `format`: 32 bits, each channel
    // a whole byte of them.
    static bool fits(const SDL_PixelFormat& format);

    void show(render::RgbImage image) override;
    void redraw() override;

    // Where one pixel of the target samples the image along one axis: the
    // image's pixels on either side and the second's weight out of 256.
    struct Tap {
        int first = 0;
        int second = 0;
        unsigned weight = 0;
    };

  private:
    void paint(SDL_Surface* surface, const Placement& place);
    // Image row `row` blended across for the target, kept unless a row
    // other than `keep` is asked for next.
    const std::uint16_t* blended_row(int row, int keep, const std::vector<Tap>& across);

    SDL_Window* window_;
    Scale scale_;
    render::RgbImage image_;  // the shown image, kept for redraws
    int byte_[3] = {};        // where red, green and blue are in a pixel's bytes
    int spare_ = 3;           // the fourth byte, 255 where it is alpha, else 0
    bool alpha_ = false;
    // Rows of the image, their columns blended as the target needs them,
    // in the order of the surface's bytes: 256 times each byte's value; two
    // rows kept, by the image's row.
    std::vector<std::uint16_t> rows_[2];
    int row_of_[2] = {-1, -1};
};

}  // namespace host
