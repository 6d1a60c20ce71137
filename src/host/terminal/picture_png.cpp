#include "host/terminal/picture_png.h"

#include <libdeflate.h>

#include <array>
#include <memory>
#include <new>

#include "host/render/png_encoder.h"
#include "host/terminal/deflate_piece.h"

namespace host {

namespace {

// A fast PNG file larger than this takes more than 250 ms through a line
// of 10 Mbit/s as base64, and compressing it harder, some 30 ms, saves a
// quarter or more of that.
constexpr std::size_t worth_compressing_harder = 192 << 10;

// libdeflate's levels: the fastest, to compare filters by, and the lowest
// of those that parse the data for the least bits.
constexpr int trial_level = 1;
constexpr int strong_level = 10;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// `data` as a whole raw deflate stream at libdeflate's `level`.
std::string deflated(const std::vector<std::uint8_t>& data, int level) {
    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(level));
    if (!compressor) throw std::bad_alloc();
    std::string out(libdeflate_deflate_compress_bound(compressor.get(), data.size()), '\0');
    out.resize(libdeflate_deflate_compress(compressor.get(), data.data(), data.size(), out.data(),
                                           out.size()));
    return out;
}

// Rows `first` to `end` with the filter that compresses them smallest at
// the fastest level (for fine texture no filter, whose repeated pixels
// the matching finds; for smooth pictures one that predicts them), then
// compressed at the strong level.
render::DeflatedStrip strong_strip(const render::PngRows& rows, int first, int end, bool last) {
    constexpr std::array filters = {render::PngFilter::none, render::PngFilter::sub,
                                    render::PngFilter::up, render::PngFilter::average,
                                    render::PngFilter::paeth};
    std::vector<std::uint8_t> best;
    std::size_t best_size = 0;
    for (const render::PngFilter filter : filters) {
        std::vector<std::uint8_t> filtered = rows.filtered(first, end, filter);
        const std::size_t size = deflated(filtered, trial_level).size();
        if (best.empty() || size < best_size) {
            best = std::move(filtered);
            best_size = size;
        }
    }
    std::string piece = deflated(best, strong_level);
    if (!last) make_joinable(piece);
    return {std::move(piece), libdeflate_adler32(1, best.data(), best.size()), best.size()};
}

// Smaller strips than the fast ones: the strong level is some ten times
// slower, and loses little for not seeing the strip before.
const render::PngCompression strong{128 << 10, strong_strip};

}  // namespace

std::string picture_png(const render::RgbImage& image) {
    std::string fast = render::encode_png(image);
    if (fast.size() <= worth_compressing_harder) return fast;
    std::string small = render::encode_png(image, strong);
    return small.size() < fast.size() ? small : fast;
}

}  // namespace host
