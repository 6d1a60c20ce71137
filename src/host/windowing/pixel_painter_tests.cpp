#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/windowing/pixel_painter.h"

namespace host {
namespace {

// Three by two pixels, every channel of each a value of its own.
render::RgbImage small_image() {
    render::RgbImage image{3, 2, {}};
    for (int i = 0; i < 18; ++i) image.pixels.push_back(static_cast<std::uint8_t>(10 + i * 13));
    return image;
}

TEST(PixelPainter, LayoutFromMasks) {
    const std::optional<PixelLayout> xrgb = pixel_layout(0xFF0000, 0xFF00, 0xFF, 0, true);
    ASSERT_TRUE(xrgb);
    EXPECT_EQ((std::vector<int>{xrgb->byte[0], xrgb->byte[1], xrgb->byte[2], xrgb->spare}),
              (std::vector<int>{2, 1, 0, 3}));
    EXPECT_FALSE(xrgb->alpha);
    const std::optional<PixelLayout> rgba_big =
        pixel_layout(0xFF000000, 0xFF0000, 0xFF00, 0xFF, false);
    ASSERT_TRUE(rgba_big);
    EXPECT_EQ((std::vector<int>{rgba_big->byte[0], rgba_big->byte[1], rgba_big->byte[2],
                                rgba_big->spare}),
              (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(rgba_big->alpha);
    EXPECT_FALSE(pixel_layout(0xF800, 0x7E0, 0x1F, 0, true));         // 16 bits
    EXPECT_FALSE(pixel_layout(0x3FF00000, 0xFFC00, 0x3FF, 0, true));  // 10 bits
    EXPECT_FALSE(pixel_layout(0xFF, 0xFF, 0xFF00, 0, true));          // one byte twice
}

// Pixel for pixel, and at whole multiples, each window pixel is exactly
// one of the image's in the window's byte order, black around it.
TEST(PixelPainter, WholeMultiplesAreTheImagesBytes) {
    const render::RgbImage image = small_image();
    const PixelLayout layout{{2, 1, 0}, 3, true};
    for (int multiple : {1, 2, 3}) {
        const int width = 3 * multiple + 4;  // two black columns either side
        const int height = 2 * multiple;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 0x55);
        PixelPainter(layout, Scale::integer)
            .paint(image, {pixels.data(), width, height, static_cast<std::ptrdiff_t>(width) * 4});
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
                const bool inside = x >= 2 && x < width - 2;
                const std::uint8_t* rgb =
                    inside ? image.at((x - 2) / multiple, y / multiple) : nullptr;
                const std::vector<int> expected =
                    inside ? std::vector<int>{rgb[2], rgb[1], rgb[0], 255}
                           : std::vector<int>{0, 0, 0, 255};
                EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), expected)
                    << "x" << multiple << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace host
