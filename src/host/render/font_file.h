#pragma once

#include <span>
#include <string>

#include "host/render/font.h"

namespace render {

// parse_psf of a file, gzip-compressed or not (natively: see file_bytes.h);
// errors name the file.
Font load_font(const std::string& path);

// The first of `paths` that holds a usable font; throws std::runtime_error
// naming the package to install when none does.
Font load_first_font(std::span<const std::string> paths);

}  // namespace render
