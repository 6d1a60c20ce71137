/*
 * Widens 3-byte pixels to 4 bytes in one pass, into a vector whose storage the caller can reuse
 * from frame to frame.
 */
#include "host/web/rgba.h"

namespace host {

void to_rgba(const render::RgbImage& image, std::vector<std::uint8_t>& rgba) {
    // The cast comes first, so that the product is formed in std::size_t.
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    rgba.resize(count * 4);
    const std::uint8_t* in = image.pixels.data();
    std::uint8_t* out = rgba.data();
    for (std::size_t i = 0; i < count; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 0xFF;
    }
}

}  // namespace host
