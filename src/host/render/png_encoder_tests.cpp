#include <gtest/gtest.h>
#include <png.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/render/png_encoder.h"

namespace render {
namespace {

// The file's pixels decoded by libpng as 24-bit RGB.
RgbImage decode(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
        throw std::runtime_error(image.message);
    }
    image.format = PNG_FORMAT_RGB;
    RgbImage rgb{static_cast<int>(image.width), static_cast<int>(image.height),
                 std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    const bool decoded = png_image_finish_read(&image, nullptr, rgb.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!decoded) throw std::runtime_error(image.message);
    return rgb;
}

// The bit depth and colour type in the file's header.
std::pair<int, int> depth_and_type(const std::string& file) {
    return {static_cast<unsigned char>(file.at(24)), static_cast<unsigned char>(file.at(25))};
}

TEST(PngEncoder, RgbPixelsComeBackAsTheyWere) {
    RgbImage image{5, 3, {}};
    for (int i = 0; i < 5 * 3 * 3; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 17));
    const std::string file = encode_png(image);
    EXPECT_EQ(depth_and_type(file), std::make_pair(8, PNG_COLOR_TYPE_RGB));
    const RgbImage decoded = decode(file);
    EXPECT_EQ(decoded.width, 5);
    EXPECT_EQ(decoded.height, 3);
    EXPECT_EQ(decoded.pixels, image.pixels);
}

// An odd width, so that the last pixel of a row shares no byte with the
// next row's first; each colour of the palette distinct.
TEST(PngEncoder, IndexedPixelsShowTheirPaletteColours) {
    for (const int colours : {16, 17, 256}) {
        std::vector<Rgb> palette;
        for (int i = 0; i < colours; ++i) {
            palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i * 7)});
        }
        IndexedImage image{7, 3, {}, palette};
        for (int i = 0; i < 7 * 3; ++i) {
            image.pixels.push_back(static_cast<std::uint8_t>((i * 5) % colours));
        }
        const std::string file = encode_png(image);
        EXPECT_EQ(depth_and_type(file),
                  std::make_pair(colours <= 16 ? 4 : 8, PNG_COLOR_TYPE_PALETTE));
        const RgbImage decoded = decode(file);
        ASSERT_EQ(decoded.width, 7);
        ASSERT_EQ(decoded.height, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 7; ++x) {
                const Rgb expected = palette[image.row(y)[x]];
                const std::uint8_t* p = decoded.at(x, y);
                EXPECT_EQ((Rgb{p[0], p[1], p[2]}), expected)
                    << colours << " colours, at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace render
