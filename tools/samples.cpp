/*
 * Describes the sample TARGA files and works out their bytes. picture builds a plain sample, and
 * the small helpers take a Sample by value, change one thing and return it, so they can be nested
 * in the list in all_samples. Nothing is drawn until file_bytes encodes the image. A cut file is
 * encoded whole and then shortened, and in_file answers from the same byte count which pixels
 * survived.
 */
#include "tools/samples.h"

#include "tools/pictures.h"

namespace samples {
namespace {

using tga::ImageType;

// The two descriptor bits name the corner where the stored pixels begin, and with neither set that
// is the bottom left.
constexpr std::uint8_t bottom_left = 0;
constexpr std::uint8_t top_left = tga::origin_at_top;
constexpr std::uint8_t bottom_right = tga::right_to_left;
constexpr std::uint8_t top_right = tga::origin_at_top | tga::right_to_left;

Sample picture(std::string_view name, Picture picture, int width, int height, int bits,
               std::uint8_t descriptor) {
    Sample s;
    s.file_name = name;
    s.image.header.width = static_cast<std::uint16_t>(width);
    s.image.header.height = static_cast<std::uint16_t>(height);
    s.image.header.bits_per_pixel = static_cast<std::uint8_t>(bits);
    s.image.header.descriptor = descriptor;
    s.image.pixel = marked(picture, width, height);
    return s;
}

Sample with_id(Sample s, std::string_view text) {
    s.image.id = text;
    // The length field is a single byte, so an ID may have at most 255 characters.
    s.image.header.id_length = static_cast<std::uint8_t>(text.size());
    return s;
}

// A colour map in a true-colour file means nothing to the picture; a reader
// that forgets to skip it shows the picture shifted and miscoloured.
Sample with_colour_map(Sample s) {
    tga::Header& h = s.image.header;
    h.colour_map_type = 1;
    h.colour_map_length = 256;
    h.colour_map_entry_bits = 24;
    for (int i = 0; i < 256; ++i) {
        // The three components differ, and i * 7 wraps at 256: entry 37 has 259 - 256 = 3.
        s.image.colour_map.push_back({static_cast<std::uint8_t>(i),
                                      static_cast<std::uint8_t>(255 - i),
                                      static_cast<std::uint8_t>(i * 7)});
    }
    return s;
}

Sample refused(Sample s, ImageType type = ImageType::true_colour) {
    // The type stays true colour unless another is given, as for wide801.tga, which has an
    // ordinary type but is 801 pixels wide.
    s.image.header.image_type = type;
    s.refused = true;
    return s;
}

Sample cut_in_half(Sample s) {
    const tga::Header& h = s.image.header;
    // For 640 by 480 at 24 bits this is 921600 / 2 = 460800 bytes, exactly 240 rows.
    s.pixel_bytes = std::size_t{h.width} * h.height * tga::bytes_per_pixel(h.bits_per_pixel) / 2;
    return s;
}

Sample alpha(Sample s) {
    // The old source is wrapped, so the corner mark gets the varying alpha too.
    s.image.pixel = with_alpha(s.image.pixel, s.image.header.width);
    s.image.header.descriptor |=
        static_cast<std::uint8_t>(s.image.header.bits_per_pixel == 32 ? 8 : 1);
    return s;
}

}  // namespace

std::vector<std::uint8_t> Sample::file_bytes() const {
    std::vector<std::uint8_t> bytes = tga::encode(image);
    // Only pixel data is cut. Whatever comes before the offset stays whole.
    if (pixel_bytes) bytes.resize(tga::pixel_data_offset(image.header) + *pixel_bytes);
    return bytes;
}

bool Sample::in_file(int x, int y) const {
    if (!pixel_bytes) return true;
    const tga::Header& h = image.header;
    const tga::Point stored = tga::display_point(h, {x, y});
    const std::size_t index = std::size_t{h.width} * static_cast<std::size_t>(stored.y) +
                              static_cast<std::size_t>(stored.x);
    // A pixel counts only if its last byte is there. In trunc640.tga the pixel (639, 239) has
    // index 153599 and ends at byte 460800, the last one kept, so (0, 240) is the first to be
    // missing.
    return (index + 1) * tga::bytes_per_pixel(h.bits_per_pixel) <= *pixel_bytes;
}

std::vector<Sample> all_samples() {
    return {
        picture("bars640.tga", colour_bars, 640, 480, 24, bottom_left),
        picture("grad800.tga", gradient, 800, 600, 24, top_left),
        picture("wheeltl.tga", colour_wheel, 640, 480, 24, top_left),
        picture("wheelbl.tga", colour_wheel, 640, 480, 24, bottom_left),
        picture("wheeltr.tga", colour_wheel, 640, 480, 24, top_right),
        picture("wheelbr.tga", colour_wheel, 640, 480, 24, bottom_right),
        picture("hi15.tga", hicolor_grid, 640, 480, 15, bottom_left),
        alpha(picture("hi16.tga", hicolor_grid, 640, 480, 16, bottom_left)),
        alpha(picture("alpha32.tga", colour_wheel, 640, 480, 32, top_left)),
        with_id(picture("withid.tga", colour_bars, 640, 480, 24, bottom_left),
                "Picture with a 26-byte ID."),
        with_colour_map(picture("cmap24.tga", gradient, 640, 480, 24, bottom_left)),
        picture("small320.tga", colour_wheel, 320, 200, 24, bottom_left),
        picture("tall481.tga", gradient, 640, 481, 24, bottom_left),
        cut_in_half(picture("trunc640.tga", colour_bars, 640, 480, 24, top_left)),
        refused(picture("wide801.tga", gradient, 801, 600, 24, bottom_left)),
        refused(picture("rle10.tga", colour_bars, 640, 480, 24, bottom_left),
                ImageType::rle_true_colour),
        refused(picture("grey3.tga", grey_ramp, 640, 480, 8, bottom_left), ImageType::grey),
    };
}

}  // namespace samples
