#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/render/checksums.h"
#include "host/render/fast_deflate.h"
#include "host/render/png_encoder.h"
#include "host/render/text_image.h"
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

RgbImage image_of(int width, int height, const std::function<Rgb(int, int)>& pixel) {
    RgbImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb p = pixel(x, y);
            image.pixels.insert(image.pixels.end(), {p.red, p.green, p.blue});
        }
    }
    return image;
}

Rgb patterned_pixel(int x, int y) {
    return {pattern(x, y, 0), pattern(x, y, 1), pattern(x, y, 2)};
}

RgbImage patterned(int width, int height) {
    return image_of(width, height, patterned_pixel);
}

std::uint8_t hashed(int x, int y) {
    return static_cast<std::uint8_t>(
        (static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u) *
            0x5bd1e995u >>
        24);
}

// A screen's colours: each 5-bit component shown as (v << 3) | (v >> 2).
std::uint8_t shown(int five) {
    return static_cast<std::uint8_t>(five << 3 | five >> 2);
}

// The pictures the fast files are made for, and the worst for them:
// rows that repeat (runs), smooth 15-bit gradients (few values), noise
// (stored), widths that leave a part of a vector step at a row's end, a
// single pixel, and rows of more than 64 KiB, more than a stored block
// holds. Each decoded by libpng, which checks the checksums too.
TEST(PngEncoder, RgbPixelsComeBackAsTheyWere) {
    const struct {
        const char* name;
        int width, height;
        std::function<Rgb(int, int)> pixel;
    } cases[] = {
        {"flat", 640, 480,
         [](int, int) {
             return Rgb{0, 0, 170};
         }},
        {"one pixel", 1, 1,
         [](int, int) {
             return Rgb{1, 2, 3};
         }},
        {"a column", 1, 300,
         [](int, int y) {
             return Rgb{shown(y % 32), 0, 9};
         }},
        {"gradient", 800, 600,
         [](int x, int y) {
             return Rgb{shown(x * 31 / 799), shown(y * 31 / 599), shown((x + y) * 31 / 1398)};
         }},
        {"gradient, odd width", 37, 29,
         [](int x, int y) {
             return Rgb{shown(x % 32), shown(y % 32), shown((x * y) % 32)};
         }},
        {"noise", 801, 600,
         [](int x, int y) {
             return Rgb{hashed(x, y), hashed(y, x), hashed(x, 7)};
         }},
        {"noise, rows over 64 KiB", 22'000, 3,
         [](int x, int y) {
             return Rgb{hashed(x, y), hashed(y, x), hashed(x + y, 1)};
         }},
        {"bars and noise", 803, 61,
         [](int x, int y) {
             return x < 400 ? Rgb{shown(x / 50 * 4), 0, 0} : Rgb{hashed(x, y), 0, hashed(y, x)};
         }},
        {"patterned", 5, 3,
         [](int x, int y) {
             return Rgb{pattern(x, y, 0), pattern(x, y, 1), pattern(x, y, 2)};
         }},
        {"patterned, in blocks", 800, 600,
         [](int x, int y) {
             return Rgb{pattern(x, y, 0), pattern(x, y, 1), pattern(x, y, 2)};
         }},
    };
    for (const auto& c : cases) {
        const RgbImage image = image_of(c.width, c.height, c.pixel);
        const std::string file = encode_png(image);
        EXPECT_EQ(depth_and_type(file), std::make_pair(8, PNG_COLOR_TYPE_RGB)) << c.name;
        const RgbImage decoded = testing_support::decode_png(file);
        EXPECT_EQ(decoded.width, c.width) << c.name;
        EXPECT_EQ(decoded.height, c.height) << c.name;
        EXPECT_TRUE(decoded.pixels == image.pixels) << c.name;
    }
}

// Images of random sizes, of random few colours in random runs, so that
// rows repeat in part, as screens do.
TEST(PngEncoder, RandomImagesComeBackAsTheyWere) {
    std::mt19937 random(26);
    for (int round = 0; round < 100; ++round) {
        const int width = 1 + static_cast<int>(random() % 300);
        const int height = 1 + static_cast<int>(random() % 100);
        const unsigned colours = 1 + random() % 40;
        RgbImage image{width, height, {}};
        for (int i = 0; i < width * height;) {
            const std::uint8_t c = static_cast<std::uint8_t>(random() % colours);
            const int run = std::min(width * height - i, static_cast<int>(random() % 50));
            for (int k = 0; k < run; ++k, ++i) {
                const bool above = i >= width && random() % 4 != 0;
                for (int b = 0; b < 3; ++b) {
                    image.pixels.push_back(above ? image.pixels[(i - width) * 3 + b]
                                                 : shown((c * (b + 5)) % 32));
                }
            }
        }
        const RgbImage decoded = testing_support::decode_png(encode_png(image));
        EXPECT_TRUE(decoded.pixels == image.pixels)
            << "round " << round << ": " << width << "x" << height << ", " << colours << " colours";
    }
}

// Each filter, in strips of a few rows (each strip's first row filtered
// against the row above it, in the strip before), each strip a piece of
// its own. Four values scattered: the Paeth predictor's ties, broken as
// the format says, come often.
TEST(PngEncoder, EveryFilterComesBackAsItWas) {
    RgbImage image{37, 29, {}};
    for (unsigned i = 0; i < 37 * 29 * 3; ++i) {
        image.pixels.push_back(static_cast<std::uint8_t>((i * 2654435761u >> 20 & 3) * 85));
    }
    for (const PngFilter filter :
         {PngFilter::none, PngFilter::sub, PngFilter::up, PngFilter::average, PngFilter::paeth}) {
        const PngCompression pieces{
            500, [&](const PngRows& rows, int first, int end, bool last) {
                const std::vector<std::uint8_t> filtered = rows.filtered(first, end, filter);
                FastDeflate deflate(rows.pixel_bytes());
                std::string piece;
                deflate.add(filtered, piece);
                deflate.end(last, piece);
                return DeflatedStrip{piece, adler32(filtered), filtered.size()};
            }};
        const RgbImage decoded = testing_support::decode_png(encode_png(image, pieces));
        EXPECT_TRUE(decoded.pixels == image.pixels) << static_cast<int>(filter);
    }
}

// Odd widths, so that the last pixel of a row at 4 bits shares its byte
// with no other; each colour of the palette distinct. Text screens: cells
// of 9x16 dots on a background, glyphs of one colour, rows of cells alike.
TEST(PngEncoder, IndexedPixelsShowTheirPaletteColours) {
    const auto patterned_index = [](int x, int y) { return pattern(x, y, 0); };
    const auto text_like = [](int x, int y) {
        const bool dot =
            (x % 9 < 8) && ((x / 9 * 7 + y / 16 * 3) % 5 != 0) && ((x % 9 * 3 + y % 16) % 7 == 0);
        return static_cast<std::uint8_t>(dot ? 15 : y < 16 ? 3 : 1);
    };
    const struct {
        int colours;
        int width;
        int height;
        std::function<std::uint8_t(int, int)> index;
    } cases[] = {{16, 7, 3, patterned_index},
                 {17, 7, 3, patterned_index},
                 {256, 7, 3, patterned_index},
                 {16, 2001, 1000, patterned_index},
                 {16, text_width, text_height, text_like},
                 {16, 1, 1, text_like}};
    for (const auto& c : cases) {
        std::vector<Rgb> palette;
        for (int i = 0; i < c.colours; ++i) {
            palette.push_back({pattern(i, 0, 0), pattern(i, 0, 1), pattern(i, 0, 2)});
        }
        IndexedImage image{c.width, c.height, {}, palette};
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) image.pixels.push_back(c.index(x, y) % c.colours);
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
