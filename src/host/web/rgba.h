#pragma once

#include <cstdint>
#include <vector>

#include "host/render/image.h"

namespace host {

// The pixels of `image` as a canvas takes them: red, green, blue and an
// opaque alpha, into `rgba` (resized to fit).
void to_rgba(const render::RgbImage& image, std::vector<std::uint8_t>& rgba);
void to_rgba(const render::IndexedImage& image, std::vector<std::uint8_t>& rgba);

}  // namespace host
