#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace render {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// 24-bit pixels, red, green, blue, row by row from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t* at(int x, int y) {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    }
    const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    }
};

// Pixels as indices into a palette of at most 256 colours, one byte a pixel,
// row by row from the top.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::span<const Rgb> palette;

    std::uint8_t* row(int y) { return &pixels[static_cast<std::size_t>(y) * width]; }
    const std::uint8_t* row(int y) const { return &pixels[static_cast<std::size_t>(y) * width]; }
};

}  // namespace render
