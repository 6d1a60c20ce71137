#pragma once

#include <cstdint>

#include "host/render/image.h"
#include "pc/hardware/video_adapter.h"

namespace render {

// A 5-bit colour component as the monitor shows it in 8 bits.
constexpr std::uint8_t expand5(unsigned v) {
    return static_cast<std::uint8_t>(v << 3 | v >> 2);
}

// The frame buffer of a two-byte graphics mode (1:5:5:5 words) at the
// mode's size.
RgbImage frame_image(const pc::VideoAdapter& video);

}  // namespace render
