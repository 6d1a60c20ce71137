/*
 * Encodes a colour wheel as a TARGA file under a name built from its size and depth, or reuses the
 * file already there.
 */
#include "bench/picture_file.h"

#include <filesystem>
#include <vector>

#include "tools/pictures.h"
#include "tools/tga_writer.h"

std::string picture_file(const testing_support::ScratchDir& dir, int width, int height, int bits) {
    // 800x600 gives w800x600.tga at 24 bits and w800x600-16.tga at 16.
    const std::string name = "w" + std::to_string(width) + "x" + std::to_string(height) +
                             (bits == 24 ? "" : "-" + std::to_string(bits)) + ".tga";
    const std::filesystem::path path = dir.path() / name;
    // The name carries all that shapes the picture, so its presence alone is enough.
    if (std::filesystem::exists(path)) return path.string();
    tga::Image image;
    image.header.width = static_cast<std::uint16_t>(width);
    image.header.height = static_cast<std::uint16_t>(height);
    image.header.bits_per_pixel = static_cast<std::uint8_t>(bits);
    image.pixel = [width, height](int x, int y) {
        return samples::colour_wheel(width, height, x, y);
    };
    const std::vector<std::uint8_t> bytes = tga::encode(image);
    dir.write(name, std::string(bytes.begin(), bytes.end()));
    return path.string();
}
