/*
 * Expands images to four bytes a pixel in the caller's buffer, whose capacity is kept when it is
 * reused for another frame. 24-bit pixels are copied channel by channel, palette indices looked
 * up.
 */
#include "host/web/rgba.h"

#include <array>
#include <cstring>

namespace host {

void to_rgba(const render::RgbImage& image, std::vector<std::uint8_t>& rgba) {
    // Widened before multiplying, so that the product is not computed in int.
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

void to_rgba(const render::IndexedImage& image, std::vector<std::uint8_t>& rgba) {
    // Each colour of the palette as its four bytes, written whole.
    std::array<std::array<std::uint8_t, 4>, 256> colours{};
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        const render::Rgb& colour = image.palette[i];
        colours[i] = {colour.red, colour.green, colour.blue, 0xFF};
    }
    rgba.resize(image.pixels.size() * 4);
    std::uint8_t* out = rgba.data();
    // Index 3, for example, copies bytes 12 to 15 of the table.
    for (const std::uint8_t index : image.pixels) {
        std::memcpy(out, colours[index].data(), 4);
        out += 4;
    }
}

}  // namespace host
