#include "host/render/text_image.h"

#include <algorithm>
#include <cstring>

#include "host/render/frame_image.h"

namespace render {

namespace {

using Video = pc::VideoAdapter;

constexpr BYTE scan_line_mask = 0b0001'1111;

std::uint8_t foreground_index(BYTE attribute) {
    return attribute & 0x0F;
}
std::uint8_t background_index(BYTE attribute) {
    return attribute >> 4 & 0x07;
}

// For each pattern of a glyph's scan line, the eight dots as bytes that are
// FFh where a dot is set, leftmost first: a cell's line is then drawn with
// one mask operation instead of a test per dot.
constexpr std::array<std::uint64_t, 256> dot_masks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned pattern = 0; pattern < masks.size(); ++pattern) {
        // Byte `dot` of the mask is the dot's pixel in memory, low byte first.
        for (int dot = 0; dot < Font::width; ++dot) {
            if ((pattern & 0x80 >> dot) != 0) masks[pattern] |= std::uint64_t{0xFF} << (8 * dot);
        }
    }
    return masks;
}();

constexpr std::uint64_t every_byte(std::uint8_t value) {
    return value * 0x0101'0101'0101'0101ULL;
}

// The characters whose ninth dot repeats their eighth (the VGA's line
// graphics range).
bool line_graphics(BYTE code) {
    return code >= 0xC0 && code <= 0xDF;
}

void draw_cell(IndexedImage& image, const Font& font, BYTE code, int column, int row,
               BYTE attribute) {
    const Font::Glyph& glyph = font.glyph(code);
    const std::uint8_t fg_index = foreground_index(attribute);
    const std::uint8_t bg_index = background_index(attribute);
    const std::uint64_t fg = every_byte(fg_index);
    const std::uint64_t bg = every_byte(bg_index);
    const bool repeat_eighth = line_graphics(code);
    for (int line = 0; line < Font::height; ++line) {
        const std::uint64_t mask = dot_masks[glyph[line]];
        const std::uint64_t dots = (fg & mask) | (bg & ~mask);
        std::uint8_t* out = image.row(row * cell_height + line) + column * cell_width;
        std::memcpy(out, &dots, sizeof dots);
        out[Font::width] = repeat_eighth && (glyph[line] & 1) != 0 ? fg_index : bg_index;
    }
}

// A start line below the end line shows no cursor, as on a VGA.
void draw_cursor(IndexedImage& image, const Video& video) {
    const Video::CursorShape shape = video.cursor_shape();
    if (!shape.visible()) return;
    const int start = shape.start & scan_line_mask;
    const int end = std::min<int>(shape.end & scan_line_mask, cell_height - 1);
    const Video::Cursor at = video.cursor();
    const std::uint8_t colour = foreground_index(video.attribute(at.column, at.row));
    for (int line = start; line <= end; ++line) {
        std::fill_n(image.row(at.row * cell_height + line) + at.column * cell_width, cell_width,
                    colour);
    }
}

}  // namespace

IndexedImage indexed_text_image(const pc::VideoAdapter& video, const Font& font, bool cursor_on) {
    IndexedImage image{text_width, text_height, {}, text_palette};
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int row = 0; row < Video::rows; ++row) {
        for (int column = 0; column < Video::columns; ++column) {
            draw_cell(image, font, video.character(column, row), column, row,
                      video.attribute(column, row));
        }
    }
    if (cursor_on) draw_cursor(image, video);
    return image;
}

RgbImage text_image(const pc::VideoAdapter& video, const Font& font, bool cursor_on) {
    const IndexedImage indexed = indexed_text_image(video, font, cursor_on);
    RgbImage image{indexed.width, indexed.height,
                   std::vector<std::uint8_t>(indexed.pixels.size() * 3)};
    std::uint8_t* out = image.pixels.data();
    for (const std::uint8_t index : indexed.pixels) {
        const Rgb colour = text_palette[index];
        *out++ = colour.red;
        *out++ = colour.green;
        *out++ = colour.blue;
    }
    return image;
}

RgbImage screen_image(const pc::VideoAdapter& video, const Font& font, bool cursor_on) {
    return video.graphics() ? frame_image(video) : text_image(video, font, cursor_on);
}

}  // namespace render
