#pragma once

#include <string_view>

#include "host/render/image.h"

namespace testing_support {

// The pixels of the PNG file `file` as libpng decodes them, as 24-bit RGB;
// libpng checks the file's checksums too. Throws std::runtime_error, with
// libpng's reason, when it does not decode.
render::RgbImage decode_png(std::string_view file);

}  // namespace testing_support
