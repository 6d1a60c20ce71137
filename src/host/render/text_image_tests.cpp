#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render/frame_image.h"
#include "host/render/text_image.h"

namespace render {
namespace {

using Video = pc::VideoAdapter;

// The glyph of 'X': each row a different pattern, the left and right edge
// dots set in some rows, so a mirrored or shifted glyph shows.
constexpr Font::Glyph x_glyph = [] {
    Font::Glyph glyph{};
    for (int line = 0; line < Font::height; ++line) {
        glyph[line] = static_cast<std::uint8_t>(0b1000'0000 >> (line % 8) | (line < 8 ? 1 : 0));
    }
    return glyph;
}();

// A font of 'X' and, to see their ninth dots, the same glyph at the codes
// on both sides of the line-drawing range C0h-DFh; all others blank.
Font x_font() {
    std::array<Font::Glyph, Font::codes> glyphs{};
    for (BYTE code : {BYTE{'X'}, BYTE{0xBF}, BYTE{0xC0}, BYTE{0xDF}, BYTE{0xE0}}) {
        glyphs[code] = x_glyph;
    }
    return Font(glyphs);
}

Rgb pixel(const RgbImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2]};
}

void put(Video& video, int column, int row, BYTE character, BYTE attribute) {
    BYTE* cell = video.text() + (row * Video::columns + column) * 2;
    cell[0] = character;
    cell[1] = attribute;
}

TEST(TextImage, CellShowsItsGlyphInItsAttributesColours) {
    const Font font = x_font();
    const struct {
        BYTE attribute;
        Rgb fg;
        Rgb bg;
    } cases[] = {
        {0x1E, {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0xAA}},  // yellow on blue
        {0x6C, {0xFF, 0x55, 0x55}, {0xAA, 0x55, 0x00}},  // light red on brown
        {0x42, {0x00, 0xAA, 0x00}, {0xAA, 0x00, 0x00}},  // green on red
        {0xF1, {0x00, 0x00, 0xAA}, {0xAA, 0xAA, 0xAA}},  // blink bit: light grey background
        {0x3D, {0xFF, 0x55, 0xFF}, {0x00, 0xAA, 0xAA}},  // light magenta on cyan
    };
    for (const auto& c : cases) {
        Video video;
        put(video, 3, 2, 'X', c.attribute);
        const RgbImage image = text_image(video, font, false);
        ASSERT_EQ(image.width, 720);
        ASSERT_EQ(image.height, 400);
        for (int line = 0; line < 16; ++line) {
            for (int dot = 0; dot < 8; ++dot) {
                const bool set = (x_glyph[line] & 0x80 >> dot) != 0;
                ASSERT_EQ(pixel(image, 3 * 9 + dot, 2 * 16 + line), set ? c.fg : c.bg)
                    << "attribute " << int(c.attribute) << " dot " << dot << " line " << line;
            }
            // A letter's ninth dot is background, its eighth dot set or not.
            ASSERT_EQ(pixel(image, 3 * 9 + 8, 2 * 16 + line), c.bg) << "line " << line;
        }
        // The neighbours are blank cells in light grey on black.
        EXPECT_EQ(pixel(image, 3 * 9 - 1, 2 * 16), Rgb{});
        EXPECT_EQ(pixel(image, 4 * 9, 2 * 16), Rgb{});
        EXPECT_EQ(pixel(image, 3 * 9, 2 * 16 - 1), Rgb{});
    }
}

// Only the line-drawing characters C0h-DFh carry their eighth dot into the
// ninth, in the foreground colour where it is set.
TEST(TextImage, LineDrawingCharactersRepeatTheirEighthDot) {
    const Font font = x_font();
    const Rgb yellow{0xFF, 0xFF, 0x55};
    const Rgb blue{0x00, 0x00, 0xAA};
    const struct {
        BYTE code;
        bool repeats;
    } cases[] = {{0xBF, false}, {0xC0, true}, {0xDF, true}, {0xE0, false}};
    for (const auto& c : cases) {
        Video video;
        put(video, 79, 24, c.code, 0x1E);
        const RgbImage image = text_image(video, font, false);
        for (int line = 0; line < 16; ++line) {
            const bool eighth = (x_glyph[line] & 1) != 0;
            EXPECT_EQ(pixel(image, 79 * 9 + 7, 24 * 16 + line), eighth ? yellow : blue);
            EXPECT_EQ(pixel(image, 79 * 9 + 8, 24 * 16 + line), c.repeats && eighth ? yellow : blue)
                << "code " << int(c.code) << " line " << line;
        }
    }
}

// The scan lines of the cursor's cell drawn in its foreground colour across
// all 9 dots.
std::vector<int> cursor_lines(const RgbImage& image, int column, int row) {
    std::vector<int> lines;
    for (int line = 0; line < 16; ++line) {
        int lit = 0;
        for (int dot = 0; dot < 9; ++dot) {
            lit += pixel(image, column * 9 + dot, row * 16 + line) == Rgb{0xFF, 0xFF, 0x55};
        }
        if (lit == 9) lines.push_back(line);
    }
    return lines;
}

TEST(TextImage, CursorCoversItsShapesScanLines) {
    const struct {
        Video::CursorShape shape;
        bool cursor_on;
        std::vector<int> lines;
    } cases[] = {
        {{0x0C, 0x0D}, true, {12, 13}},
        {{0x00, 0x0F}, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {{0x0E, 0x1F}, true, {14, 15}},         // an end line beyond the cell stops at its bottom
        {{0x0C, 0x0D}, false, {}},              // the blink's dark half
        {{0x2C, 0x0D}, true, {}},               // bit 5 hides it
        {{0x0D, 0x0C}, true, {}},               // start below end: none, as on a VGA
        {{0x4C | 0x80, 0x0D}, true, {12, 13}},  // bits 6-7 are no scan line
    };
    const Font font = x_font();
    for (const auto& c : cases) {
        Video video;
        put(video, 79, 24, ' ', 0x1E);
        video.set_cursor({79, 24});
        video.set_cursor_shape(c.shape);
        const RgbImage image = text_image(video, font, c.cursor_on);
        EXPECT_EQ(cursor_lines(image, 79, 24), c.lines)
            << "shape " << int(c.shape.start) << "-" << int(c.shape.end);
    }
}

TEST(ScreenImage, ShowsTextOrTheFrameBuffer) {
    const Font font = x_font();
    Video video;
    put(video, 0, 0, 'X', 0x1E);
    const RgbImage text = screen_image(video, font, true);
    EXPECT_EQ(text.width, 720);
    EXPECT_EQ(text.height, 400);
    EXPECT_EQ(pixel(text, 0, 0), (Rgb{0xFF, 0xFF, 0x55}));

    ASSERT_TRUE(video.set_vbe_mode(0x113));
    BYTE* window = *video.window();
    window[0] = 0b0000'0000;  // 1:5:5:5, low byte first: pure red
    window[1] = 0b0111'1100;
    const RgbImage frame = screen_image(video, font, true);
    EXPECT_EQ(frame.width, 800);
    EXPECT_EQ(frame.height, 600);
    EXPECT_EQ(pixel(frame, 0, 0), (Rgb{0xFF, 0, 0}));
    EXPECT_EQ(pixel(frame, 1, 0), Rgb{});
}

// Each 5-bit component v is shown as (v << 3) | (v >> 2), so 0 is black and
// 31 full brightness; every value of each channel, the other two kept dark.
TEST(FrameImage, ExpandsEachFiveBitComponentToEightBits) {
    Video video;
    ASSERT_TRUE(video.set_vbe_mode(0x110));
    BYTE* window = *video.window();
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 10 - 5 * channel;  // red, green, blue
        for (unsigned v = 0; v < 32; ++v) {
            const unsigned word = v << shift;
            const std::size_t at = (channel * 32 + v) * 2;
            window[at] = word & 0xFF;
            window[at + 1] = word >> 8;
        }
    }
    const RgbImage image = frame_image(video);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    for (int channel = 0; channel < 3; ++channel) {
        for (unsigned v = 0; v < 32; ++v) {
            const std::uint8_t* p = image.at(channel * 32 + v, 0);
            for (int c = 0; c < 3; ++c) {
                const unsigned expected = c == channel ? (v << 3 | v >> 2) : 0;
                EXPECT_EQ(p[c], expected) << "channel " << channel << " value " << v;
            }
        }
    }
    EXPECT_EQ(image.at(31, 0)[0], 0xFF);
    EXPECT_EQ(image.at(16, 0)[0], 0x84);
}

}  // namespace
}  // namespace render
