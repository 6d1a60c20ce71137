/*
 * Compares the writer's output byte by byte with hand-written expectations, from the whole file
 * layout down to pixel depths, orientations, grey values and RLE packets, and finally checks that
 * inconsistent images are refused. Tests that care only about pixels go through pixel_data, which
 * drops everything before the offset the library computes; the layout test pins that offset to a
 * number. two_by_two supplies a valid image both for the orientation test and as the base that the
 * refusal cases spoil.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "tools/tga_writer.h"

namespace tga {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes the whole image, so an image that encode refuses throws here too, before the offset is
// used.
Bytes pixel_data(const Image& image) {
    const Bytes file = encode(image);
    return {file.begin() + static_cast<std::ptrdiff_t>(pixel_data_offset(image.header)),
            file.end()};
}

TEST(TgaWriter, LaysOutHeaderIdColourMapAndPixels) {
    Image image;
    // The two-byte fields that hold 0x0102, 0x0304 and 0x0506 have different high and low bytes,
    // so swapped bytes or swapped fields would show in the result.
    image.header = {.id_length = 3,
                    .colour_map_type = 1,
                    .image_type = ImageType::true_colour,
                    .colour_map_origin = 0x0102,
                    .colour_map_length = 2,
                    .colour_map_entry_bits = 24,
                    .x_origin = 0x0304,
                    .y_origin = 0x0506,
                    .width = 2,
                    .height = 1,
                    .bits_per_pixel = 24,
                    .descriptor = origin_at_top};
    image.id = "abc";
    image.colour_map = {{0x11, 0x12, 0x13}, {0x21, 0x22, 0x23}};
    image.pixel = [](int x, int) {
        return x == 0 ? Rgba{0xA1, 0xA2, 0xA3} : Rgba{0xB1, 0xB2, 0xB3};
    };
    // The first 18 bytes are the header, then come the three ID letters, two map entries and two
    // pixels. Entries and pixels are both stored blue, green, red, so 0x11, 0x12, 0x13 comes out
    // reversed.
    const Bytes expected{
        3,    1,    2,    0x02, 0x01, 2,    0,    24,   0x04, 0x03, 0x06,
        0x05, 2,    0,    1,    0,    24,   0x20, 'a',  'b',  'c',  0x13,
        0x12, 0x11, 0x23, 0x22, 0x21, 0xA3, 0xA2, 0xA1, 0xB3, 0xB2, 0xB1,
    };
    EXPECT_EQ(encode(image), expected);
    EXPECT_EQ(encode_header(image.header), Bytes(expected.begin(), expected.begin() + 18));
    EXPECT_EQ(pixel_data_offset(image.header), 27u);
}

// encode would throw for these values; encode_header does no checking and must pass them through
// unchanged.
TEST(TgaWriter, WritesAHeaderThatNoFileCouldHaveAsItIs) {
    const Header header{.colour_map_type = 7,
                        .image_type = ImageType{1},
                        .colour_map_length = 0xFFFF,
                        .colour_map_entry_bits = 12,
                        .width = 0xABCD,
                        .bits_per_pixel = 255,
                        .descriptor = 0xFF};
    const Bytes expected{0, 7, 1, 0, 0, 0xFF, 0xFF, 12, 0, 0, 0, 0, 0xCD, 0xAB, 0, 0, 255, 0xFF};
    EXPECT_EQ(encode_header(header), expected);
}

// A 2x2 picture, A B over C D, with channels that tell every byte apart and
// alpha on both sides of the attribute threshold.
Image two_by_two(int bits, std::uint8_t descriptor) {
    // Static, so the pixel lambda can use the map without capturing it and the returned image
    // stays valid after this function ends. C and D have alpha 0x80 and 0x7F, the values next to
    // each other across the threshold.
    static const std::map<char, Rgba> colours{
        {'A', {0xF8, 0x08, 0x80, 0xFF}},
        {'B', {0x10, 0x20, 0x30, 0x40}},
        {'C', {0x07, 0xFF, 0x01, 0x80}},
        {'D', {0x55, 0xAA, 0xCC, 0x7F}},
    };
    Image image;
    image.header.width = 2;
    image.header.height = 2;
    image.header.bits_per_pixel = static_cast<std::uint8_t>(bits);
    image.header.descriptor = descriptor;
    // Row by row numbering: (1, 0) gives 'B' and (0, 1) gives 'C'.
    image.pixel = [](int x, int y) { return colours.at(static_cast<char>('A' + 2 * y + x)); };
    return image;
}

TEST(TgaWriter, StoresEachDepthInEachOrientation) {
    // The 15 and 16-bit rows differ only in the high byte of A and C, whose alpha is at least 128:
    // 0x7C becomes 0xFC and 0x03 becomes 0x83. D is 10, 21 and 25 in five bits each, which makes
    // 0x2AB9.
    const std::map<int, std::map<char, Bytes>> stored_pixels{
        {15, {{'A', {0x30, 0x7C}}, {'B', {0x86, 0x08}}, {'C', {0xE0, 0x03}}, {'D', {0xB9, 0x2A}}}},
        {16, {{'A', {0x30, 0xFC}}, {'B', {0x86, 0x08}}, {'C', {0xE0, 0x83}}, {'D', {0xB9, 0x2A}}}},
        {24,
         {{'A', {0x80, 0x08, 0xF8}},
          {'B', {0x30, 0x20, 0x10}},
          {'C', {0x01, 0xFF, 0x07}},
          {'D', {0xCC, 0xAA, 0x55}}}},
        {32,
         {{'A', {0x80, 0x08, 0xF8, 0xFF}},
          {'B', {0x30, 0x20, 0x10, 0x40}},
          {'C', {0x01, 0xFF, 0x07, 0x80}},
          {'D', {0xCC, 0xAA, 0x55, 0x7F}}}},
    };
    // The order in which the picture's letters must appear in the file. Descriptor 0 starts at the
    // bottom left, hence C D before A B; with both bits set the top row comes first, read from the
    // right.
    const std::map<std::uint8_t, std::string> stored_order{
        {0, "CDAB"},
        {origin_at_top, "ABCD"},
        {right_to_left, "DCBA"},
        {origin_at_top | right_to_left, "BADC"},
    };
    for (const auto& [bits, pixels] : stored_pixels) {
        for (const auto& [descriptor, order] : stored_order) {
            Bytes expected;
            for (char name : order)
                expected.insert(expected.end(), pixels.at(name).begin(), pixels.at(name).end());
            EXPECT_EQ(pixel_data(two_by_two(bits, descriptor)), expected)
                << bits << " bits, descriptor " << int{descriptor};
        }
    }
}

TEST(TgaWriter, StoresGreyAsLuminance) {
    Image image;
    image.header = {.image_type = ImageType::grey, .width = 4, .height = 1, .bits_per_pixel = 8};
    // Pure red, green and blue show each weight by itself, and an even grey must keep its value.
    // Blue gives (114 * 255 + 500) / 1000 = 29.
    static constexpr Rgba colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 200, 200}};
    image.pixel = [](int x, int) { return colours[x]; };
    EXPECT_EQ(pixel_data(image), (Bytes{76, 150, 29, 200}));
}

TEST(TgaWriter, CompressesRowsIntoRunAndRawPackets) {
    struct Case {
        std::string rows;  // one letter a pixel, '/' between rows
        Bytes packets;     // a letter stands for that pixel's three bytes
    };
    // The cases cover a lone pixel between runs, an equal pair that ends a raw packet, a run over
    // the 128 limit, and equal pixels on both sides of a row break, which must stay in two
    // packets.
    const Case cases[] = {
        {"XXXYZZ", {0x82, 'X', 0x00, 'Y', 0x81, 'Z'}},
        {"XYZX", {0x03, 'X', 'Y', 'Z', 'X'}},
        {"XYZZ", {0x01, 'X', 'Y', 0x81, 'Z'}},
        {std::string(130, 'X'), {0xFF, 'X', 0x81, 'X'}},
        {"XX/XX", {0x81, 'X', 0x81, 'X'}},
        {"XY/ZZ", {0x01, 'X', 'Y', 0x81, 'Z'}},
    };
    // Only red varies, so pixels are equal exactly when their letters are.
    auto colour = [](char letter) { return Rgba{static_cast<std::uint8_t>(letter), 0x42, 0x24}; };
    for (const Case& c : cases) {
        const std::size_t width =
            c.rows.find('/') == std::string::npos ? c.rows.size() : c.rows.find('/');
        Image image;
        // The slashes number one fewer than the rows, so adding one to the length makes it a
        // multiple of width + 1: "XX/XX" gives (5 + 1) / 3 = 2 rows, and a string without a slash
        // gives 1.
        image.header = {.image_type = ImageType::rle_true_colour,
                        .width = static_cast<std::uint16_t>(width),
                        .height = static_cast<std::uint16_t>((c.rows.size() + 1) / (width + 1)),
                        .bits_per_pixel = 24,
                        .descriptor = origin_at_top};
        // Capturing by reference is fine because the image is encoded within the same loop pass.
        // The step of width + 1 skips the slash after each row.
        image.pixel = [&](int x, int y) {
            return colour(c.rows[static_cast<std::size_t>(y) * (width + 1) + x]);
        };
        // Letters are 0x58 to 0x5A, so a raw packet of 89 to 91 pixels would have a header that is
        // mistaken for one; new cases must avoid those lengths.
        Bytes expected;  // no packet header falls among the letters
        for (std::uint8_t b : c.packets) {
            if (b >= 'X' && b <= 'Z') {
                const Rgba p = colour(static_cast<char>(b));
                expected.insert(expected.end(), {p.b, p.g, p.r});
            } else {
                expected.push_back(b);
            }
        }
        EXPECT_EQ(pixel_data(image), expected) << c.rows;
    }
}

TEST(TgaWriter, RefusesHeadersThatDisagreeWithTheData) {
    struct Case {
        const char* what;
        void (*spoil)(Image&);
    };
    // Each entry should break one rule and leave the rest intact, since the test sees only the
    // exception type and not which check threw it.
    const Case cases[] = {
        {"ID longer than id_length", [](Image& i) { i.id = "x"; }},
        {"colour map entries missing",
         [](Image& i) {
             i.header.colour_map_type = 1;
             i.header.colour_map_length = 2;
             i.header.colour_map_entry_bits = 24;
         }},
        {"colour map without its type",
         [](Image& i) {
             i.header.colour_map_length = 1;
             // The map gets its one entry so that the length check passes and the missing type is
             // what fails.
             i.colour_map.resize(1);
         }},
        {"colour map entries of 12 bits",
         [](Image& i) {
             i.header.colour_map_type = 1;
             // The map stays empty and its length zero, so the entry size is the only thing wrong.
             i.header.colour_map_entry_bits = 12;
         }},
        {"grey of 24 bits", [](Image& i) { i.header.image_type = ImageType::grey; }},
        {"true colour of 8 bits", [](Image& i) { i.header.bits_per_pixel = 8; }},
        {"no pixel source", [](Image& i) { i.pixel = nullptr; }},
    };
    for (const Case& c : cases) {
        // A fresh valid image for each case, so that no change carries over to the next.
        Image image = two_by_two(24, 0);
        c.spoil(image);
        EXPECT_THROW(encode(image), std::invalid_argument) << c.what;
    }
}

}  // namespace
}  // namespace tga
