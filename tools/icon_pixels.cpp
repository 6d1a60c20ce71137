// icon_pixels PNG HEADER: writes the pixels of the picture PNG as a C++
// header, RGBA a byte each, for a program to set as its icon without
// reading a file or decoding a PNG itself.

#include <png.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_pixels PNG HEADER\n");
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, argv[1]) == 0) {
        std::fprintf(stderr, "icon_pixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "icon_pixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    std::string text =
        "// Made by icon_pixels from the icon's PNG: its pixels, RGBA.\n#pragma once\n\n";
    text += "inline constexpr int icon_width = " + std::to_string(image.width) + ";\n";
    text += "inline constexpr int icon_height = " + std::to_string(image.height) + ";\n";
    text += "inline constexpr unsigned char icon_rgba[] = {";
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        text += (i % 16 == 0 ? "\n    " : " ") + std::to_string(pixels[i]) + ",";
    }
    text += "\n};\n";
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
