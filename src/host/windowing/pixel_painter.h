#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/common/display_settings.h"
#include "host/render/image.h"

namespace host {

// Where 32-bit pixels keep red, green and blue, each a whole byte of them,
// as a window's memory holds them: the byte of each in a pixel, and the
// fourth byte, 255 where it is alpha, else 0.
struct PixelLayout {
    int byte[3] = {2, 1, 0};
    int spare = 3;
    bool alpha = false;
};

// The layout of 32-bit pixels whose channels have these masks, in memory of
// the byte order `little_endian` says; nothing where a channel is not a
// whole byte.
std::optional<PixelLayout> pixel_layout(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                                        std::uint32_t alpha, bool little_endian);

// A window's pixels in memory, `pitch` bytes from one row to the next.
struct PixelBuffer {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t pitch = 0;
};

// Paints screen images into 32-bit pixels on the CPU, for where OpenGL
// would be drawn by the CPU anyway: each pixel of the window computed once,
// the whole multiples and the linear step in one pass, black around.
class PixelPainter {
  public:
    PixelPainter(PixelLayout layout, Scale scale) : layout_(layout), scale_(scale) {}

    // Paints `image` into all of `target`, placed as the scale says.
    void paint(const render::RgbImage& image, const PixelBuffer& target);

    // Where one pixel of the target samples the image along one axis: the
    // image's pixels on either side and the second's weight out of 256.
    struct Tap {
        int first = 0;
        int second = 0;
        unsigned weight = 0;
    };

  private:
    // Whole multiples alone: each pixel is one of the image's.
    void copy(const render::RgbImage& image, const PixelBuffer& target,
              const std::vector<Tap>& across, const std::vector<Tap>& down);
    // Image row `row` blended across for the target, kept unless a row
    // other than `keep` is asked for next.
    const std::uint16_t* blended_row(const render::RgbImage& image, int row, int keep,
                                     const std::vector<Tap>& across);

    PixelLayout layout_;
    Scale scale_;
    // Rows of the image, their columns blended as the target needs them,
    // in the order of the pixels' bytes: 256 times each byte's value; two
    // rows kept, by the image's row.
    std::vector<std::uint16_t> rows_[2];
    int row_of_[2] = {-1, -1};
};

}  // namespace host
