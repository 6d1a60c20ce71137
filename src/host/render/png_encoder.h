#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/render/image.h"

namespace render {

// The filters a PNG file's rows can be stored with: each byte less what
// the bytes to its left, above it, or both predict of it.
enum class PngFilter : std::uint8_t { none, sub, up, average, paeth };

// An image's rows as a PNG file holds them, before they are compressed.
class PngRows {
  public:
    // 8 or 4 bits a pixel: two pixels make a byte, the left one in the
    // high nibble. `stride` bytes apart from row to row.
    PngRows(int width, int height, int bit_depth, std::size_t pixel_bytes,
            const std::uint8_t* pixels, std::size_t stride);

    int height() const { return height_; }
    // How far left the filters look: a pixel's bytes, or one byte.
    std::size_t pixel_bytes() const { return pixel_bytes_; }
    // All the rows' bytes, filtered, each row after its filter byte.
    std::size_t filtered_bytes() const { return (row_bytes_ + 1) * height_; }
    // Rows `first` to `end` filtered with `filter`, each after its filter byte.
    std::vector<std::uint8_t> filtered(int first, int end, PngFilter filter) const;
    // Rows `first` to `end` into `out`, each after its filter byte, as
    // the fast files have them: filtered with up, the image's first row
    // with sub. A picture's rows mostly repeat the row above, so that up
    // leaves runs of 0 and few distinct values, and it is the cheapest
    // filter; choosing a filter row by row made pictures larger.
    void filter_fast(int first, int end, std::uint8_t* out) const;

  private:
    // Row `y` as the file holds it: in the image, or packed into `room`.
    const std::uint8_t* file_row(int y, std::vector<std::uint8_t>& room) const;

    int width_;
    int height_;
    int bit_depth_;
    std::size_t pixel_bytes_;  // how far left the filters look: a pixel, or a byte
    const std::uint8_t* pixels_;
    std::size_t stride_;
    std::size_t row_bytes_;
};

// A strip of rows deflated as a piece of the file's one deflate stream:
// all but the last piece end on a byte boundary, so that the pieces join.
// With the Adler-32 checksum of the filtered bytes it holds, and their count.
struct DeflatedStrip {
    std::string deflated;
    std::uint32_t adler;
    std::size_t length;
};

// How a PNG file's rows are compressed: in strips of about `strip_bytes`
// filtered bytes, as many as there are processors at most, each on a
// thread of its own by `deflate`.
struct PngCompression {
    std::size_t strip_bytes;
    std::function<DeflatedStrip(const PngRows& rows, int first, int end, bool last)> deflate;
};

// The bytes of a PNG file of `image`, made fast rather than small, on the
// caller's thread, by FastDeflate: rows filtered as filter_fast says.
std::string encode_png(const RgbImage& image);
// The same, its rows compressed as `compression` says.
std::string encode_png(const RgbImage& image, const PngCompression& compression);
// An indexed image of at most 16 colours is encoded at 4 bits a pixel.
std::string encode_png(const IndexedImage& image);

// The shape of a pixel as a PNG file's pHYs chunk states it: pixels per
// unit across and down, the unit unknown, so only their ratio counts.
struct PixelAspect {
    std::uint32_t per_unit_x;
    std::uint32_t per_unit_y;
};

// The pixel aspect that shows a `width` x `height` image at 4:3.
PixelAspect aspect_at_4_3(int width, int height);

// `png`, a file encode_png made, with a pHYs chunk stating `aspect`.
std::string with_aspect(std::string png, PixelAspect aspect);

}  // namespace render
