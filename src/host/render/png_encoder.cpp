#include "host/render/png_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/render/checksums.h"
#include "host/render/fast_deflate.h"

namespace render {

namespace {

// What a PNG file of an image holds: its header's colour type and bit depth,
// the palette of indexed colour, and the rows.
struct PngLayout {
    std::uint8_t colour_type;
    std::uint8_t bit_depth;
    std::span<const Rgb> palette;
    int width;
    PngRows rows;
};

constexpr std::uint8_t colour_rgb = 2;
constexpr std::uint8_t colour_palette = 3;
constexpr char signature[] = "\x89PNG\r\n\x1A\n";
// zlib's stream header: deflate with a 32 KB window, at the fastest level
// (which only informs: a decoder reads any level alike).
constexpr char zlib_header[] = "\x78\x01";

// The Paeth predictor: of the bytes to the left, above and above left,
// the one nearest their gradient.
std::uint8_t paeth(int left, int above, int above_left) {
    const int left_distance = std::abs(above - above_left);
    const int above_distance = std::abs(left - above_left);
    const int corner_distance = std::abs(left + above - 2 * above_left);
    if (left_distance <= above_distance && left_distance <= corner_distance) {
        return static_cast<std::uint8_t>(left);
    }
    return static_cast<std::uint8_t>(above_distance <= corner_distance ? above : above_left);
}

// The `n` bytes of `row` less what `filter` predicts from the row `above`
// it, into `out`; `step` bytes make a pixel (the left neighbour), bytes
// left of the row being 0 (`above` is not read by none and sub). Each
// filter has its loop, for speed; up, the one the fast files take, in
// vectors of 16 bytes.
void filter_row(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t n,
                std::size_t step, std::uint8_t* out) {
    const auto left = [&](const std::uint8_t* r, std::size_t i) {
        return i >= step ? r[i - step] : 0;
    };
    switch (filter) {
        case PngFilter::none:
            std::memcpy(out, row, n);
            return;
        case PngFilter::sub:
            for (std::size_t i = 0; i < n; ++i)
                out[i] = static_cast<std::uint8_t>(row[i] - left(row, i));
            return;
        case PngFilter::up: {
            using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
            std::size_t i = 0;
            for (; i + sizeof(Bytes16) <= n; i += sizeof(Bytes16)) {
                Bytes16 r, a;
                std::memcpy(&r, row + i, sizeof r);
                std::memcpy(&a, above + i, sizeof a);
                r -= a;
                std::memcpy(out + i, &r, sizeof r);
            }
            for (; i < n; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
            return;
        }
        case PngFilter::average:
            for (std::size_t i = 0; i < n; ++i) {
                out[i] = static_cast<std::uint8_t>(row[i] - (left(row, i) + above[i]) / 2);
            }
            return;
        case PngFilter::paeth:
            for (std::size_t i = 0; i < n; ++i) {
                out[i] = static_cast<std::uint8_t>(row[i] -
                                                   paeth(left(row, i), above[i], left(above, i)));
            }
            return;
    }
}

// Rows `first` to `end` filtered fast and deflated a block of about 256 KB
// at a time (whole rows, at least one), so that deflate reads filtered
// bytes still in the second-level cache, and no strip of them is held.
DeflatedStrip fast_strip(const PngRows& rows, int first, int end, bool last) {
    constexpr std::size_t block_bytes = 256 << 10;
    const std::size_t row_bytes = rows.filtered_bytes() / rows.height();
    const int step = static_cast<int>(std::max<std::size_t>(1, block_bytes / row_bytes));
    // Not cleared: each block is written whole before it is read.
    const std::unique_ptr<std::uint8_t[]> block(
        new std::uint8_t[row_bytes * std::min(step, end - first)]);
    FastDeflate deflate(rows.pixel_bytes());
    DeflatedStrip strip{{}, adler32({}), 0};
    for (int at = first; at < end; at += step) {
        const int block_end = std::min(end, at + step);
        rows.filter_fast(at, block_end, block.get());
        const std::span<const std::uint8_t> filtered(block.get(), row_bytes * (block_end - at));
        deflate.add(filtered, strip.deflated);
        strip.adler = adler32_combine(strip.adler, adler32(filtered), filtered.size());
        strip.length += filtered.size();
    }
    deflate.end(last, strip.deflated);
    return strip;
}

// Compressing is nearly all a PNG file's cost, so strips of rows are
// compressed on threads of their own, as `compression` says.
std::string compressed_rows(const PngRows& rows, const PngCompression& compression) {
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    const int strips = static_cast<int>(
        std::max<std::size_t>(1, std::min({rows.filtered_bytes() / compression.strip_bytes,
                                           processors, static_cast<std::size_t>(rows.height())})));
    const auto rows_of = [&](int strip) { return rows.height() * strip / strips; };
    std::vector<std::future<DeflatedStrip>> others;
    for (int s = 1; s < strips; ++s) {
        others.push_back(std::async(std::launch::async, std::cref(compression.deflate),
                                    std::cref(rows), rows_of(s), rows_of(s + 1), s == strips - 1));
    }
    DeflatedStrip joined = compression.deflate(rows, 0, rows_of(1), strips == 1);
    std::string stream = zlib_header + joined.deflated;
    for (std::future<DeflatedStrip>& other : others) {
        const DeflatedStrip strip = other.get();
        stream += strip.deflated;
        joined.adler = adler32_combine(joined.adler, strip.adler, strip.length);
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
    append_u32(file,
               crc32({reinterpret_cast<const std::uint8_t*>(&file[start]), file.size() - start}));
}

std::string encode(const PngLayout& image, const PngCompression& compression) {
    std::string header;
    append_u32(header, static_cast<std::uint32_t>(image.width));
    append_u32(header, static_cast<std::uint32_t>(image.rows.height()));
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
    append_chunk(file, "IDAT", compressed_rows(image.rows, compression));
    append_chunk(file, "IEND", {});
    return file;
}

// One strip: the threads' work to start and join would cost more CPU
// than they take from the one's.
const PngCompression fast{SIZE_MAX, fast_strip};

}  // namespace

PngRows::PngRows(int width, int height, int bit_depth, std::size_t pixel_bytes,
                 const std::uint8_t* pixels, std::size_t stride)
    : width_(width),
      height_(height),
      bit_depth_(bit_depth),
      pixel_bytes_(pixel_bytes),
      pixels_(pixels),
      stride_(stride),
      row_bytes_(bit_depth == 8 ? width * pixel_bytes : (static_cast<std::size_t>(width) + 1) / 2) {
}

const std::uint8_t* PngRows::file_row(int y, std::vector<std::uint8_t>& room) const {
    const std::uint8_t* in = pixels_ + stride_ * y;
    if (bit_depth_ == 8) return in;
    room.resize(row_bytes_);
    const int pairs = width_ / 2;
    for (int i = 0; i < pairs; ++i) {
        room[i] = static_cast<std::uint8_t>(in[2 * i] << 4 | in[2 * i + 1]);
    }
    if (width_ % 2 != 0) room[pairs] = static_cast<std::uint8_t>(in[width_ - 1] << 4);
    return room.data();
}

std::vector<std::uint8_t> PngRows::filtered(int first, int end, PngFilter filter) const {
    std::vector<std::uint8_t> out((row_bytes_ + 1) * (end - first));
    const std::vector<std::uint8_t> nothing(row_bytes_);  // above the first row
    std::vector<std::uint8_t> rooms[2];
    const std::uint8_t* above =
        first > 0 ? file_row(first - 1, rooms[(first - 1) & 1]) : nothing.data();
    std::uint8_t* at = out.data();
    for (int y = first; y < end; ++y, at += row_bytes_ + 1) {
        const std::uint8_t* row = file_row(y, rooms[y & 1]);
        at[0] = static_cast<std::uint8_t>(filter);
        filter_row(filter, row, above, row_bytes_, pixel_bytes_, at + 1);
        above = row;
    }
    return out;
}

void PngRows::filter_fast(int first, int end, std::uint8_t* out) const {
    std::vector<std::uint8_t> rooms[2];
    const std::uint8_t* above = first > 0 ? file_row(first - 1, rooms[(first - 1) & 1]) : nullptr;
    for (int y = first; y < end; ++y, out += row_bytes_ + 1) {
        const std::uint8_t* row = file_row(y, rooms[y & 1]);
        const PngFilter filter = above != nullptr ? PngFilter::up : PngFilter::sub;
        out[0] = static_cast<std::uint8_t>(filter);
        filter_row(filter, row, above, row_bytes_, pixel_bytes_, out + 1);
        above = row;
    }
}

std::string encode_png(const RgbImage& image) {
    return encode_png(image, fast);
}

std::string encode_png(const RgbImage& image, const PngCompression& compression) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    return encode({colour_rgb,
                   8,
                   {},
                   image.width,
                   PngRows(image.width, image.height, 8, 3, image.pixels.data(), stride)},
                  compression);
}

PixelAspect aspect_at_4_3(int width, int height) {
    // Shown at 4:3 when width / x : height / y = 4 : 3.
    const auto x = static_cast<std::uint32_t>(width) * 3;
    const auto y = static_cast<std::uint32_t>(height) * 4;
    const std::uint32_t common = std::gcd(x, y);
    return {x / common, y / common};
}

std::string with_aspect(std::string png, PixelAspect aspect) {
    std::string chunk;
    std::string data;
    append_u32(data, aspect.per_unit_x);
    append_u32(data, aspect.per_unit_y);
    data += '\0';  // the unit unknown
    append_chunk(chunk, "pHYs", data);
    // After the signature and the header chunk, which come first.
    constexpr std::size_t header_end = sizeof signature - 1 + 4 + 4 + 13 + 4;
    png.insert(header_end, chunk);
    return png;
}

std::string encode_png(const IndexedImage& image) {
    if (image.palette.empty() || image.palette.size() > 256) {
        throw std::invalid_argument("a PNG palette has 1 to 256 colours");
    }
    const int bits = image.palette.size() <= 16 ? 4 : 8;
    return encode({colour_palette, static_cast<std::uint8_t>(bits), image.palette, image.width,
                   PngRows(image.width, image.height, bits, 1, image.pixels.data(),
                           static_cast<std::size_t>(image.width))},
                  fast);
}

}  // namespace render
