#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/hardware/types.h"

namespace render {

// An 8x16 bitmap font in the PC's character set, code page 437: a glyph is
// one byte per scan line from the top, its leftmost pixel in the top bit.
class Font {
  public:
    static constexpr int width = 8;
    static constexpr int height = 16;
    static constexpr int codes = 256;
    using Glyph = std::array<std::uint8_t, height>;

    explicit Font(const std::array<Glyph, codes>& glyphs) : glyphs_(glyphs) {}

    const Glyph& glyph(BYTE code) const { return glyphs_[code]; }

  private:
    std::array<Glyph, codes> glyphs_;
};

// A PSF1 or PSF2 console font of 8x16 glyphs. Each CP437 code gets the glyph
// the font's Unicode table gives its character (blank when it has none); a
// font without a table is taken to be in CP437 order already. Throws
// std::runtime_error saying what is wrong with the data.
Font parse_psf(std::span<const std::uint8_t> data);

}  // namespace render
