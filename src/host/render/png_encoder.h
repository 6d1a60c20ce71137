#pragma once

#include <string>

#include "host/render/image.h"

namespace render {

// The bytes of a PNG file of `image`, made fast rather than small: a large
// image is compressed on several threads.
std::string encode_png(const RgbImage& image);
// An indexed image of at most 16 colours is encoded at 4 bits a pixel.
std::string encode_png(const IndexedImage& image);

}  // namespace render
