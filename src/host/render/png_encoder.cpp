#include "host/render/png_encoder.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/render/stored_deflate.h"
#include "host/render/zlib_deflate.h"

namespace render {

namespace {

// The deflate step and its checksums, as CMake chose them: zlib's, or
// stored blocks where the build has no zlib (the web page).
namespace deflate = VELMOQ_PNG_DEFLATE;

// What a PNG file of an image holds: its header's colour type and bit depth,
// the palette of indexed colour, and the rows.
struct PngLayout {
    std::uint8_t colour_type;
    std::uint8_t bit_depth;
    std::span<const Rgb> palette;
    int width;
    int height;
    const std::uint8_t* pixels;  // row after row, `stride` bytes apart
    std::size_t stride;
    std::size_t row_bytes;  // a row's bytes in the file, after its filter byte

    std::size_t filtered_bytes() const { return (row_bytes + 1) * height; }
};

constexpr std::uint8_t colour_rgb = 2;
constexpr std::uint8_t colour_palette = 3;
// The filter that stores each byte less the byte above it.
constexpr std::uint8_t filter_up = 2;
constexpr char signature[] = "\x89PNG\r\n\x1A\n";
// zlib's stream header: deflate with a 32 KB window, at its fastest level.
constexpr char zlib_header[] = "\x78\x01";

// Row `y` as the file holds it, into `out`. At 4 bits a pixel, two pixels
// make a byte, the left one in the high nibble.
void file_row(const PngLayout& image, int y, std::uint8_t* out) {
    const std::uint8_t* in = image.pixels + image.stride * y;
    if (image.bit_depth == 8) {
        std::memcpy(out, in, image.row_bytes);
        return;
    }
    const int pairs = image.width / 2;
    for (int i = 0; i < pairs; ++i)
        out[i] = static_cast<std::uint8_t>(in[2 * i] << 4 | in[2 * i + 1]);
    if (image.width % 2 != 0) out[pairs] = static_cast<std::uint8_t>(in[image.width - 1] << 4);
}

// Some of the image's rows, filtered and deflated: a piece of the file's one
// deflate stream, and the Adler-32 checksum of what it holds.
struct Strip {
    std::string deflated;
    std::uint32_t adler;
    std::size_t length;
};

// Rows `first` to `end`; all but the last strip end on a byte boundary
// (a sync flush) so that the pieces join.
Strip deflate_strip(const PngLayout& image, int first, int end, bool last) {
    std::vector<std::uint8_t> filtered((image.row_bytes + 1) * (end - first));
    std::vector<std::uint8_t> above(image.row_bytes);
    std::vector<std::uint8_t> row(image.row_bytes);
    if (first > 0) file_row(image, first - 1, above.data());
    std::uint8_t* out = filtered.data();
    for (int y = first; y < end; ++y) {
        file_row(image, y, row.data());
        *out++ = filter_up;
        for (std::size_t i = 0; i < row.size(); ++i)
            *out++ = static_cast<std::uint8_t>(row[i] - above[i]);
        std::swap(row, above);
    }
    return {deflate::compress(filtered, last), deflate::adler32(filtered), filtered.size()};
}

// Compressing is nearly all a PNG file's cost, so strips of rows are
// compressed on threads of their own, one for each 256 KB up to a thread a
// processor. Rows filtered against the row above, with run-length matching,
// which looks back one byte only: a strip loses next to nothing for not
// seeing the one before.
std::string compressed_rows(const PngLayout& image) {
    constexpr std::size_t strip_bytes = 256 << 10;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    const std::size_t processors = 1;  // a web page without threads
#else
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
#endif
    const int strips = static_cast<int>(
        std::max<std::size_t>(1, std::min({image.filtered_bytes() / strip_bytes, processors,
                                           static_cast<std::size_t>(image.height)})));
    const auto rows_of = [&](int strip) { return image.height * strip / strips; };
    std::vector<std::future<Strip>> others;
    for (int s = 1; s < strips; ++s) {
        others.push_back(std::async(std::launch::async, deflate_strip, std::cref(image), rows_of(s),
                                    rows_of(s + 1), s == strips - 1));
    }
    Strip joined = deflate_strip(image, 0, rows_of(1), strips == 1);
    std::string stream = zlib_header + joined.deflated;
    for (std::future<Strip>& other : others) {
        const Strip strip = other.get();
        stream += strip.deflated;
        joined.adler = deflate::adler32_combine(joined.adler, strip.adler, strip.length);
    }
    for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>(joined.adler >> shift);
    return stream;
}

void append_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
}

// A chunk: the length of its data, its type, the data, and the CRC-32 of
// type and data.
void append_chunk(std::string& file, const char (&type)[5], const std::string& data) {
    append_u32(file, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = file.size();
    file.append(type, 4);
    file += data;
    append_u32(file, deflate::crc32({reinterpret_cast<const std::uint8_t*>(&file[start]),
                                     file.size() - start}));
}

std::string encode(const PngLayout& image) {
    std::string header;
    append_u32(header, static_cast<std::uint32_t>(image.width));
    append_u32(header, static_cast<std::uint32_t>(image.height));
    // Bit depth, colour type, then deflate, filters per row and no interlace.
    header += {static_cast<char>(image.bit_depth), static_cast<char>(image.colour_type), 0, 0, 0};

    std::string file(signature, sizeof signature - 1);
    append_chunk(file, "IHDR", header);
    if (!image.palette.empty()) {
        std::string colours;
        for (const Rgb& c : image.palette) {
            colours +=
                {static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue)};
        }
        append_chunk(file, "PLTE", colours);
    }
    append_chunk(file, "IDAT", compressed_rows(image));
    append_chunk(file, "IEND", {});
    return file;
}

}  // namespace

std::string encode_png(const RgbImage& image) {
    const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 3;
    return encode(
        {colour_rgb, 8, {}, image.width, image.height, image.pixels.data(), row_bytes, row_bytes});
}

std::string encode_png(const IndexedImage& image) {
    if (image.palette.empty() || image.palette.size() > 256) {
        throw std::invalid_argument("a PNG palette has 1 to 256 colours");
    }
    const bool four_bits = image.palette.size() <= 16;
    const std::size_t width = static_cast<std::size_t>(image.width);
    return encode({colour_palette, static_cast<std::uint8_t>(four_bits ? 4 : 8), image.palette,
                   image.width, image.height, image.pixels.data(), width,
                   four_bits ? (width + 1) / 2 : width});
}

}  // namespace render
