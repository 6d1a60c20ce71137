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

// The 80x25 text screen at 640x400 pixels in text_palette's colours, each
// cell its glyph in its attribute's colours: foreground in the low nibble,
// background in bits 4-6 (bit 7 is the blink bit, which is not shown). With
// `cursor_on`, a visible cursor is drawn over its cell's scan lines from the
// shape's start to its end line in the cell's foreground colour.
IndexedImage indexed_text_image(const pc::VideoAdapter& video, const Font& font, bool cursor_on);

// indexed_text_image in 24-bit colour.
RgbImage text_image(const pc::VideoAdapter& video, const Font& font, bool cursor_on);

// What the monitor shows: text_image in text mode, frame_image in a
// graphics mode.
RgbImage screen_image(const pc::VideoAdapter& video, const Font& font, bool cursor_on);

}  // namespace render
