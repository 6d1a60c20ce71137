#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/hardware/video_adapter.h"

namespace render {

// 24-bit pixels, red, green, blue, row by row from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t* at(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 3]; }
    const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    }
};

// A 5-bit colour component as the monitor shows it in 8 bits.
constexpr std::uint8_t expand5(unsigned v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); }

// The frame buffer of a two-byte graphics mode (1:5:5:5 words) at the
// mode's size.
RgbImage frame_image(const pc::VideoAdapter& video);

// Writes `image` as a PNG file; throws std::runtime_error with the reason.
void write_png(const std::string& path, const RgbImage& image);

}  // namespace render
