#include "host/render/frame_image.h"

namespace render {

RgbImage frame_image(const pc::VideoAdapter& video) {
    RgbImage image{video.width(), video.height(), {}};
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    image.pixels.resize(count * 3);
    const BYTE* memory = video.memory();
    std::uint8_t* out = image.pixels.data();
    if (video.bytes_per_pixel() == 2) {
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned word = memory[i * 2] | memory[i * 2 + 1] << 8;
            *out++ = expand5(word >> 10 & 0b1'1111);
            *out++ = expand5(word >> 5 & 0b1'1111);
            *out++ = expand5(word & 0b1'1111);
        }
    } else {
        // The 256-colour modes have no palette here: show the index as grey.
        for (std::size_t i = 0; i < count; ++i, out += 3) out[0] = out[1] = out[2] = memory[i];
    }
    return image;
}

}  // namespace render
