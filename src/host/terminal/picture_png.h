#pragma once

#include <string>

#include "host/render/image.h"

namespace host {

// The PNG file of a picture the terminal is sent: the recorder's fast one,
// unless that is large enough for its time on the line to outweigh
// compressing it harder; then the smaller of the two.
std::string picture_png(const render::RgbImage& image);

}  // namespace host
