#include "host/render/frame_image.h"

#include <array>
#include <cstring>

namespace render {

namespace {

// The three bytes each 15-bit colour shows as, red first: one look-up a
// pixel, twice as fast as taking the word apart.
using RgbOfWord = std::array<std::array<std::uint8_t, 3>, 1 << 15>;

const RgbOfWord& rgb_of_word() {
    static const RgbOfWord table = [] {
        RgbOfWord t;
        for (unsigned word = 0; word < t.size(); ++word) {
            t[word] = {expand5(word >> 10 & 0b1'1111), expand5(word >> 5 & 0b1'1111),
                       expand5(word & 0b1'1111)};
        }
        return t;
    }();
    return table;
}

}  // namespace

RgbImage frame_image(const pc::VideoAdapter& video) {
    RgbImage image{video.width(), video.height(), {}};
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    image.pixels.resize(count * 3);
    const BYTE* memory = video.memory();
    std::uint8_t* out = image.pixels.data();
    if (video.bytes_per_pixel() == 2) {
        const RgbOfWord& rgb = rgb_of_word();
        for (std::size_t i = 0; i < count; ++i, out += 3) {
            const unsigned word = (memory[i * 2] | memory[i * 2 + 1] << 8) & 0x7FFF;
            std::memcpy(out, rgb[word].data(), 3);
        }
    } else {
        // The 256-colour modes have no palette here: show the index as grey.
        for (std::size_t i = 0; i < count; ++i, out += 3) out[0] = out[1] = out[2] = memory[i];
    }
    return image;
}

}  // namespace render
