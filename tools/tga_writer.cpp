/*
 * Turns an in-memory picture into the bytes of a TARGA file. encode checks the header against the
 * data first, then appends header, ID text, colour map and pixels to one buffer, and the later
 * steps rely on that check for a usable pixel depth. Pixels are built a row at a time in stored
 * order, with display_point telling which picture pixel to fetch, and each row is copied as it is
 * or packed by put_rle_row.
 */
#include "tools/tga_writer.h"

#include <algorithm>
#include <stdexcept>

namespace tga {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t attribute_bit = 0b1000'0000'0000'0000;
constexpr std::size_t max_packet = 128;  // pixels in one RLE packet
constexpr std::uint8_t run_packet = 0b1000'0000;

bool colour_depth(int bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

void put_word(Bytes& out, std::uint16_t word) {
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
}

std::uint8_t luminance(Rgba p) {
    // The weights add up to 1000 and the 500 rounds to nearest, so white gives exactly 255 and
    // pure red (299 * 255 + 500) / 1000 = 76.
    return static_cast<std::uint8_t>((299 * p.r + 587 * p.g + 114 * p.b + 500) / 1000);
}

// 15 and 16 bits: a word of red:green:blue 5:5:5 whose top bit is the
// attribute, which only a 16-bit pixel carries (from its alpha).
void put_pixel(Bytes& out, Rgba p, int bits) {
    switch (bits) {
        case 8:
            out.push_back(luminance(p));
            break;
        case 15:
        case 16: {
            // Each channel keeps its top five bits: F8, 08, 80 become 31, 1 and 16, packed as
            // 0x7C30 and written 30 7C.
            auto word = static_cast<std::uint16_t>((p.r >> 3) << 10 | (p.g >> 3) << 5 | p.b >> 3);
            if (bits == 16 && p.a >= 128) word |= attribute_bit;
            put_word(out, word);
            break;
        }
        case 24:
            out.insert(out.end(), {p.b, p.g, p.r});
            break;
        default:
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
            break;
    }
}

void put_header(Bytes& out, const Header& h) {
    out.push_back(h.id_length);
    out.push_back(h.colour_map_type);
    out.push_back(static_cast<std::uint8_t>(h.image_type));
    put_word(out, h.colour_map_origin);
    put_word(out, h.colour_map_length);
    out.push_back(h.colour_map_entry_bits);
    put_word(out, h.x_origin);
    put_word(out, h.y_origin);
    put_word(out, h.width);
    put_word(out, h.height);
    out.push_back(h.bits_per_pixel);
    out.push_back(h.descriptor);
}

// Run packets for repeated pixels, raw packets for the rest; packets stay
// within one row, as readers expect.
void put_rle_row(Bytes& out, const Bytes& row, std::size_t size) {
    const std::size_t count = row.size() / size;
    auto pixel = [&](std::size_t i) { return row.begin() + static_cast<std::ptrdiff_t>(i * size); };
    auto same = [&](std::size_t i, std::size_t j) {
        return std::equal(pixel(i), pixel(i + 1), pixel(j));
    };
    // The bound comes first, so the last pixel never starts a run and same never reads past the
    // row.
    auto starts_run = [&](std::size_t i) { return i + 1 < count && same(i, i + 1); };
    for (std::size_t i = 0; i < count;) {
        std::size_t n = 1;
        if (starts_run(i)) {
            while (i + n < count && n < max_packet && same(i, i + n)) ++n;
            // The low seven bits hold the count less one, so 128 equal pixels give 0xFF and 130
            // leave a second packet of two, 0x81.
            out.push_back(static_cast<std::uint8_t>(run_packet | (n - 1)));
            out.insert(out.end(), pixel(i), pixel(i + 1));
        } else {
            while (i + n < count && n < max_packet && !starts_run(i + n)) ++n;
            out.push_back(static_cast<std::uint8_t>(n - 1));
            out.insert(out.end(), pixel(i), pixel(i + n));
        }
        i += n;
    }
}

void check(const Image& image) {
    const Header& h = image.header;
    auto fail = [](const char* what) {
        throw std::invalid_argument(std::string("TARGA image: ") + what);
    };
    if (image.id.size() != h.id_length) fail("the ID text is not id_length bytes long");
    if (image.colour_map.size() != h.colour_map_length)
        fail("the colour map is not colour_map_length entries");
    if (h.colour_map_type == 0 && h.colour_map_length != 0)
        fail("a colour map without colour map type 1");
    // Applies even to a map of zero entries, as long as the type is 1.
    if (h.colour_map_type == 1 && !colour_depth(h.colour_map_entry_bits))
        fail("colour map entries of an unknown size");
    if (h.colour_map_type > 1) fail("an unknown colour map type");
    const bool grey = h.image_type == ImageType::grey;
    if (grey ? h.bits_per_pixel != 8 : !colour_depth(h.bits_per_pixel))
        fail("a depth the image type cannot hold");
    // A picture with no pixels needs no source, because encode never calls it.
    if (!image.pixel && h.width != 0 && h.height != 0) fail("no pixel source");
}

}  // namespace

Point display_point(const Header& header, Point stored) {
    const bool from_right = (header.descriptor & right_to_left) != 0;
    const bool from_top = (header.descriptor & origin_at_top) != 0;
    // With width 4 stored right to left, column 0 shows at x = 3; without origin_at_top, row 0 of
    // a height of 2 shows at y = 1.
    return {from_right ? header.width - 1 - stored.x : stored.x,
            from_top ? stored.y : header.height - 1 - stored.y};
}

std::size_t bytes_per_pixel(int bits) {
    // Rounds up to whole bytes, so 15 bits take two, like 16.
    return static_cast<std::size_t>(bits + 7) / 8;
}

std::size_t pixel_data_offset(const Header& header) {
    const std::size_t map_entry =
        header.colour_map_type == 1 ? bytes_per_pixel(header.colour_map_entry_bits) : 0;
    // Three ID bytes and two 24-bit entries give 18 + 3 + 2 * 3 = 27.
    return header_size + header.id_length + header.colour_map_length * map_entry;
}

std::vector<std::uint8_t> encode_header(const Header& header) {
    Bytes out;
    put_header(out, header);
    return out;
}

std::vector<std::uint8_t> encode(const Image& image) {
    check(image);
    const Header& h = image.header;
    Bytes out = encode_header(h);
    out.insert(out.end(), image.id.begin(), image.id.end());
    for (Rgba entry : image.colour_map) put_pixel(out, entry, h.colour_map_entry_bits);

    const std::size_t size = bytes_per_pixel(h.bits_per_pixel);
    Bytes row;
    row.reserve(h.width * size);
    for (int y = 0; y < h.height; ++y) {
        // Clearing keeps the reserved storage, so one buffer serves all rows.
        row.clear();
        for (int x = 0; x < h.width; ++x) {
            const Point p = display_point(h, {x, y});
            put_pixel(row, image.pixel(p.x, p.y), h.bits_per_pixel);
        }
        if (h.image_type == ImageType::rle_true_colour) {
            put_rle_row(out, row, size);
        } else {
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

}  // namespace tga
