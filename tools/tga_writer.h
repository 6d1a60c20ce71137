#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tga {

// Image types, with the format's own numbers.
enum class ImageType : std::uint8_t {
    true_colour = 2,
    grey = 3,
    rle_true_colour = 10,
};

// Bits of the image descriptor byte.
inline constexpr std::uint8_t right_to_left = 0b0001'0000;
inline constexpr std::uint8_t origin_at_top = 0b0010'0000;
inline constexpr std::uint8_t alpha_bits_mask = 0b0000'1111;

inline constexpr std::size_t header_size = 18;

// The 18-byte file header, field by field; words are little-endian on disk.
struct Header {
    std::uint8_t id_length = 0;
    std::uint8_t colour_map_type = 0;  // 1 when a colour map follows the ID field
    ImageType image_type = ImageType::true_colour;
    std::uint16_t colour_map_origin = 0;
    std::uint16_t colour_map_length = 0;
    std::uint8_t colour_map_entry_bits = 0;
    std::uint16_t x_origin = 0;
    std::uint16_t y_origin = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t bits_per_pixel = 24;
    std::uint8_t descriptor = 0;
};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// A pixel of the picture as a person sees it: x to the right, y down from
// the top-left corner, whatever order the file stores the pixels in.
using PixelSource = std::function<Rgba(int x, int y)>;

struct Image {
    Header header;
    std::string id;                // exactly header.id_length bytes
    std::vector<Rgba> colour_map;  // exactly header.colour_map_length entries
    PixelSource pixel;
};

struct Point {
    int x = 0;
    int y = 0;
};

// Where the pixel stored at (column, row) of the file's pixel order appears
// on the picture. The mapping is its own inverse.
Point display_point(const Header& header, Point stored);

// Bytes of one stored pixel (or colour map entry) of the given depth.
std::size_t bytes_per_pixel(int bits);

// Offset of the first pixel byte: after the header, ID field and colour map.
std::size_t pixel_data_offset(const Header& header);

// The 18 header bytes alone, whatever the fields hold: for tests that write
// headers a reader must refuse, or files cut short.
std::vector<std::uint8_t> encode_header(const Header& header);

// The whole file. Throws std::invalid_argument when the header disagrees
// with the ID text or the colour map, or names a depth the type cannot hold.
std::vector<std::uint8_t> encode(const Image& image);

}  // namespace tga
