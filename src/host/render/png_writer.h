#pragma once

#include <string>

#include "host/render/image.h"

namespace render {

// Writes `image` as a PNG file; throws std::runtime_error with the reason.
void write_png(const std::string& path, const RgbImage& image);

}  // namespace render
