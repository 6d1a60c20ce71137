#pragma once

#include <array>

#include "host/render/font.h"

namespace host {

// The console font of the page, Debian's 8x16 font as render::load_font
// reads it, written as a table when the page is built (write_font_table).
extern const std::array<render::Font::Glyph, render::Font::codes> console_font_glyphs;

}  // namespace host
