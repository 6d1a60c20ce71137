#pragma once

#include "tools/tga_writer.h"

namespace samples {

// A picture of any size: the colour at (x, y), top-left origin.
using Picture = tga::Rgba (*)(int width, int height, int x, int y);

// Colour bars at 75 %, a reversed strip, and grey, red, green and blue ramps.
tga::Rgba colour_bars(int width, int height, int x, int y);
// Red rises to the right, green downwards, blue falls along the diagonal.
tga::Rgba gradient(int width, int height, int x, int y);
// A hue wheel (red to the right, counter-clockwise, white in the middle) on a
// background that darkens upwards.
tga::Rgba colour_wheel(int width, int height, int x, int y);
// Only colours a 15-bit pixel holds exactly: red takes all 32 values across,
// green all 32 down, blue falls along the diagonal.
tga::Rgba hicolor_grid(int width, int height, int x, int y);
// A diagonal grey ramp.
tga::Rgba grey_ramp(int width, int height, int x, int y);

// The picture with a white block in its top-left corner, framed in black on
// its inner sides, so that any flip or mirror of the picture shows.
tga::PixelSource marked(Picture picture, int width, int height);

// The picture with alpha that varies: a checkerboard of 16-pixel squares,
// opaque and rising from clear to half across the picture.
tga::PixelSource with_alpha(tga::PixelSource source, int width);

}  // namespace samples
