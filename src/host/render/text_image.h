#pragma once

#include <array>
#include <cstdint>

#include "host/render/font.h"
#include "host/render/image.h"
#include "pc/hardware/video_adapter.h"

namespace render {

// The 16 colours of the text attributes as a VGA shows them.
inline constexpr std::array<Rgb, 16> text_palette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// A VGA draws each character of the text screen in a cell 9 dots wide: the
// glyph's 8 dots, then a ninth in the background colour, except for the
// line-drawing characters C0h-DFh, whose ninth dot repeats their eighth so
// that their lines join.
inline constexpr int cell_width = 9;
inline constexpr int cell_height = Font::height;
inline constexpr int text_width = pc::VideoAdapter::columns * cell_width;  // 720
inline constexpr int text_height = pc::VideoAdapter::rows * cell_height;   // 400

// The 80x25 text screen at text_width x text_height pixels in text_palette's
// colours, each cell its glyph in its attribute's colours: foreground in the
// low nibble, background in bits 4-6 (bit 7 is the blink bit, which is not
// shown). With `cursor_on`, a visible cursor is drawn across its cell's 9
// dots on the scan lines from the shape's start to its end line, in the
// cell's foreground colour.
IndexedImage indexed_text_image(const pc::VideoAdapter& video, const Font& font, bool cursor_on);

// indexed_text_image in 24-bit colour.
RgbImage text_image(const pc::VideoAdapter& video, const Font& font, bool cursor_on);

// What the monitor shows: text_image in text mode, frame_image in a
// graphics mode.
RgbImage screen_image(const pc::VideoAdapter& video, const Font& font, bool cursor_on);

}  // namespace render
