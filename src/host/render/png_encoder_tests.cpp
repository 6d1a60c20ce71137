#include <gtest/gtest.h>
#include <png.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/render/png_encoder.h"
#include "host/render/stored_deflate.h"
#include "png_decode.h"

namespace render {
namespace {

// The bit depth and colour type in the file's header.
std::pair<int, int> depth_and_type(const std::string& file) {
    return {static_cast<unsigned char>(file.at(24)), static_cast<unsigned char>(file.at(25))};
}

// Bytes that differ from pixel to pixel and from row to row, so that a row
// or strip of rows out of place shows.
std::uint8_t pattern(int x, int y, int c) {
    return static_cast<std::uint8_t>(x * 7 + y * 13 + c * 101 + (x * y >> 5));
}

RgbImage patterned(int width, int height) {
    RgbImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) image.pixels.push_back(pattern(x, y, c));
        }
    }
    return image;
}

// Large images are compressed in strips on several threads: the joins
// must not show.
TEST(PngEncoder, RgbPixelsComeBackAsTheyWere) {
    for (const auto& [width, height] : {std::pair{5, 3}, {800, 600}}) {
        const RgbImage image = patterned(width, height);
        const std::string file = encode_png(image);
        EXPECT_EQ(depth_and_type(file), std::make_pair(8, PNG_COLOR_TYPE_RGB));
        const RgbImage decoded = testing_support::decode_png(file);
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.height, height);
        EXPECT_TRUE(decoded.pixels == image.pixels) << width << "x" << height;
    }
}

// Each filter, in strips of a few rows (each strip's first row filtered
// against the row above it, in the strip before), stored uncompressed. Four
// values scattered: the Paeth predictor's ties, broken as the format says,
// come often.
TEST(PngEncoder, EveryFilterComesBackAsItWas) {
    RgbImage image{37, 29, {}};
    for (unsigned i = 0; i < 37 * 29 * 3; ++i) {
        image.pixels.push_back(static_cast<std::uint8_t>((i * 2654435761u >> 20 & 3) * 85));
    }
    for (const PngFilter filter :
         {PngFilter::none, PngFilter::sub, PngFilter::up, PngFilter::average, PngFilter::paeth}) {
        const PngCompression stored{
            500, [&](const PngRows& rows, int first, int end, bool last) {
                const std::vector<std::uint8_t> filtered = rows.filtered(first, end, filter);
                return DeflatedStrip{stored_deflate::compress(filtered, last),
                                     stored_deflate::adler32(filtered), filtered.size()};
            }};
        const RgbImage decoded = testing_support::decode_png(encode_png(image, stored));
        EXPECT_TRUE(decoded.pixels == image.pixels) << static_cast<int>(filter);
    }
}

// Odd widths, so that the last pixel of a row at 4 bits shares its byte
// with no other; each colour of the palette distinct.
TEST(PngEncoder, IndexedPixelsShowTheirPaletteColours) {
    const struct {
        int colours;
        int width;
        int height;
    } cases[] = {{16, 7, 3}, {17, 7, 3}, {256, 7, 3}, {16, 2001, 1000}};
    for (const auto& c : cases) {
        std::vector<Rgb> palette;
        for (int i = 0; i < c.colours; ++i) {
            palette.push_back({pattern(i, 0, 0), pattern(i, 0, 1), pattern(i, 0, 2)});
        }
        IndexedImage image{c.width, c.height, {}, palette};
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) image.pixels.push_back(pattern(x, y, 0) % c.colours);
        }
        const std::string file = encode_png(image);
        EXPECT_EQ(depth_and_type(file),
                  std::make_pair(c.colours <= 16 ? 4 : 8, PNG_COLOR_TYPE_PALETTE));
        const RgbImage decoded = testing_support::decode_png(file);
        ASSERT_EQ(decoded.width, c.width);
        ASSERT_EQ(decoded.height, c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const Rgb expected = palette[image.row(y)[x]];
                const std::uint8_t* p = decoded.at(x, y);
                if ((Rgb{p[0], p[1], p[2]}) != expected && wrong++ == 0) {
                    ADD_FAILURE() << c.colours << " colours, " << c.width << "x" << c.height
                                  << ": wrong at " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The pixel aspect libpng reads from a file's pHYs chunk, which it checks.
std::pair<png_uint_32, png_uint_32> stated_aspect(const std::string& file) {
    struct Reading {
        const std::string& file;
        std::size_t at;
    } reading{file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &reading, [](png_structp p, png_bytep out, std::size_t size) {
        auto& in = *static_cast<Reading*>(png_get_io_ptr(p));
        in.file.copy(reinterpret_cast<char*>(out), size, in.at);
        in.at += size;
    });
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = -1;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_read_info(png, info);
        png_get_pHYs(png, info, &x, &y, &unit);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    EXPECT_EQ(unit, PNG_RESOLUTION_UNKNOWN);
    return {x, y};
}

// Each mode's pixels shaped so that the screen shows at 4:3, the pixels as
// they were.
TEST(PngEncoder, AspectShowsEachModeAt4To3) {
    const struct {
        int width, height;
        png_uint_32 x, y;
    } cases[] = {{640, 480, 1, 1}, {800, 600, 1, 1}, {720, 400, 27, 20}, {640, 400, 6, 5}};
    for (const auto& c : cases) {
        const RgbImage image = patterned(c.width, c.height);
        const std::string file = with_aspect(encode_png(image), aspect_at_4_3(c.width, c.height));
        EXPECT_EQ(stated_aspect(file), std::make_pair(c.x, c.y)) << c.width << "x" << c.height;
        EXPECT_EQ(testing_support::decode_png(file).pixels, image.pixels);
    }
}

}  // namespace
}  // namespace render
