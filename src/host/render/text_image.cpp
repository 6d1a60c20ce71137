#include "host/render/text_image.h"

#include <algorithm>

#include "host/render/frame_image.h"

namespace render {

namespace {

using Video = pc::VideoAdapter;

constexpr BYTE scan_line_mask = 0b0001'1111;

void fill(RgbImage& image, int x, int y, int count, Rgb colour) {
    std::uint8_t* out = image.at(x, y);
    for (int i = 0; i < count; ++i, out += 3) {
        out[0] = colour.red;
        out[1] = colour.green;
        out[2] = colour.blue;
    }
}

void draw_cell(RgbImage& image, const Font::Glyph& glyph, int column, int row, BYTE attribute) {
    const Rgb fg = foreground(attribute);
    const Rgb bg = background(attribute);
    for (int line = 0; line < Font::height; ++line) {
        const int y = row * Video::cell_height + line;
        for (int dot = 0; dot < Font::width; ++dot) {
            const bool set = (glyph[line] & (0x80 >> dot)) != 0;
            fill(image, column * Video::cell_width + dot, y, 1, set ? fg : bg);
        }
    }
}

// A start line below the end line shows no cursor, as on a VGA.
void draw_cursor(RgbImage& image, const Video& video) {
    const Video::CursorShape shape = video.cursor_shape();
    if (!shape.visible()) return;
    const int start = shape.start & scan_line_mask;
    const int end = std::min<int>(shape.end & scan_line_mask, Video::cell_height - 1);
    const Video::Cursor at = video.cursor();
    const Rgb colour = foreground(video.attribute(at.column, at.row));
    for (int line = start; line <= end; ++line) {
        fill(image, at.column * Video::cell_width, at.row * Video::cell_height + line,
             Video::cell_width, colour);
    }
}

}  // namespace

Rgb foreground(BYTE attribute) {
    return text_palette[attribute & 0x0F];
}
Rgb background(BYTE attribute) {
    return text_palette[attribute >> 4 & 0x07];
}

RgbImage text_image(const pc::VideoAdapter& video, const Font& font, bool cursor_on) {
    RgbImage image{Video::columns * Video::cell_width, Video::rows * Video::cell_height, {}};
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int row = 0; row < Video::rows; ++row) {
        for (int column = 0; column < Video::columns; ++column) {
            draw_cell(image, font.glyph(video.character(column, row)), column, row,
                      video.attribute(column, row));
        }
    }
    if (cursor_on) draw_cursor(image, video);
    return image;
}

RgbImage screen_image(const pc::VideoAdapter& video, const Font& font, bool cursor_on) {
    return video.graphics() ? frame_image(video) : text_image(video, font, cursor_on);
}

}  // namespace render
