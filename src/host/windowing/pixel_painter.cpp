/*
 * Scales a screen image into a window's 32-bit pixels, with black around it. paint asks
 * place_screen where the image goes, blackens the rest, and has taps work out once per axis which
 * image pixels each target pixel draws on. If no stretch is left after the whole multiples, copy
 * writes the pixels directly; otherwise blended_row blends image rows across into 16-bit values
 * and blend_down mixes two of them into each target row. pixel_layout turns channel masks into the
 * byte positions that both paths write by.
 */
#include "host/windowing/pixel_painter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "host/windowing/layout.h"

namespace host {

namespace {

using Tap = PixelPainter::Tap;

// The taps of `target` pixels stretched linearly from `scaled`, that many
// pixels at whole multiples of `image`'s: each target pixel's centre
// mapped back, its two neighbours blended by how near each is. Where
// `scaled` is `target` every weight is 0.
std::vector<Tap> taps(int image, int scaled, int target) {
    std::vector<Tap> result(static_cast<std::size_t>(target));
    const int multiple = scaled / image;
    for (int i = 0; i < target; ++i) {
        // Positions are in 256ths of a scaled pixel; the 128 taken off is the half pixel between a
        // pixel's edge and its centre. For 720 scaled to 640, target pixel 0 gives 144 - 128 = 16:
        // pixel 0 with weight 16 for pixel 1. When enlarging, the first centres fall below 0 and
        // are clamped to the edge.
        const long long centre = (2LL * i + 1) * scaled * 256 / (2LL * target) - 128;
        const long long at = std::max(centre, 0LL);
        const int near = static_cast<int>(at >> 8);
        const int far = std::min(near + 1, scaled - 1);
        // Dividing by the multiple turns scaled pixels back into image pixels. Neighbours inside
        // one enlarged pixel give the same index twice, so the blend leaves its colour unchanged.
        result[static_cast<std::size_t>(i)] = {near / multiple, far / multiple,
                                               static_cast<unsigned>(at & 255)};
    }
    return result;
}

// A row of the target's bytes: rows `a` and `b` blended down, `b` weighing
// `weight` out of 256. Twice as fast in AVX2's registers, where there are.
[[gnu::target_clones("avx2", "default")]] void blend_down(const std::uint16_t* a,
                                                          const std::uint16_t* b, unsigned weight,
                                                          std::uint8_t* out, std::size_t bytes) {
    const unsigned wa = 256 - weight;
    for (std::size_t i = 0; i < bytes; ++i) {
        // The inputs are 256 times a byte and the weights add up to 256, so the sum is 65536 times
        // the result; 32768 rounds it. The largest sum, 255 * 65536 + 32768, fits in 32 bits.
        out[i] = static_cast<std::uint8_t>((a[i] * wa + b[i] * weight + 32768) >> 16);
    }
}

// Where the byte `byte` of a pixel in memory is in the 32-bit word that
// holds the pixel, as this processor stores words.
constexpr unsigned shift_of(int byte) {
    return std::endian::native == std::endian::little ? 8 * byte : 8 * (3 - byte);
}

void fill(std::uint8_t* row, int pixels, std::uint32_t value) {
    for (int x = 0; x < pixels; ++x) std::memcpy(row + x * 4, &value, 4);
}

}  // namespace

std::optional<PixelLayout> pixel_layout(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                                        std::uint32_t alpha, bool little_endian) {
    PixelLayout layout;
    const std::uint32_t masks[3] = {red, green, blue};
    int taken = 0;
    for (int c = 0; c < 3; ++c) {
        const int shift = std::countr_zero(masks[c]);
        // A mask of 0xFF0000 has shift 16, which is byte 2 in little-endian memory and byte 1 in
        // big-endian; 0xF800 has shift 11 and is refused.
        if (shift % 8 != 0 || masks[c] != std::uint32_t{0xFF} << shift) return std::nullopt;
        layout.byte[c] = little_endian ? shift / 8 : 3 - shift / 8;
        taken |= 1 << layout.byte[c];
    }
    // Two channels in one byte would set fewer than three bits. Past this check exactly one byte
    // is free, and it becomes the spare.
    if (taken == 0b1111 || std::popcount(static_cast<unsigned>(taken)) != 3) return std::nullopt;
    layout.spare = std::countr_zero(static_cast<unsigned>(~taken & 0b1111));
    layout.alpha = alpha != 0;
    return layout;
}

void PixelPainter::paint(const render::RgbImage& image, const PixelBuffer& target) {
    const Placement place =
        place_screen({image.width, image.height}, {target.width, target.height}, scale_);
    const Rect& t = place.target;
    const std::uint32_t black = layout_.alpha ? std::uint32_t{0xFF} << shift_of(layout_.spare) : 0;
    for (int y = 0; y < target.height; ++y) {
        std::uint8_t* const row = target.pixels + y * target.pitch;
        if (y < t.y || y >= t.y + t.height) {
            fill(row, target.width, black);
        } else {
            fill(row, t.x, black);
            fill(row + (t.x + t.width) * 4, target.width - t.x - t.width, black);
        }
    }
    // An empty image or window has an empty placement: the loop above has blackened every row, and
    // taps must not run, as it divides by the image's size.
    if (t.width == 0) return;
    const std::vector<Tap> across = taps(image.width, place.scaled.width, t.width);
    const std::vector<Tap> down = taps(image.height, place.scaled.height, t.height);
    const PixelBuffer area{target.pixels + t.y * target.pitch + t.x * 4, t.width, t.height,
                           target.pitch};
    if (place.scaled == Size{t.width, t.height}) {
        copy(image, area, across, down);
        return;
    }
    // The row buffers outlive the call, but their contents belong to the last image and width, so
    // they are forgotten here.
    row_of_[0] = row_of_[1] = -1;
    const std::size_t bytes = across.size() * 4;
    for (int y = 0; y < t.height; ++y) {
        const Tap& tap = down[static_cast<std::size_t>(y)];
        const std::uint16_t* const a = blended_row(image, tap.first, -1, across);
        // Passing the first row as the one to keep stops this call from overwriting the buffer `a`
        // points into.
        const std::uint16_t* const b = blended_row(image, tap.second, tap.first, across);
        blend_down(a, b, tap.weight, area.pixels + y * area.pitch, bytes);
    }
}

// With every weight 0 the blend gives each byte of the first pixel, and
// so does this, a row of the image once and its copies after.
void PixelPainter::copy(const render::RgbImage& image, const PixelBuffer& target,
                        const std::vector<Tap>& across, const std::vector<Tap>& down) {
    const unsigned red = shift_of(layout_.byte[0]);
    const unsigned green = shift_of(layout_.byte[1]);
    const unsigned blue = shift_of(layout_.byte[2]);
    const std::uint32_t fourth = layout_.alpha ? std::uint32_t{0xFF} << shift_of(layout_.spare) : 0;
    const Tap* const columns = across.data();
    const int width = target.width;
    for (int y = 0; y < target.height; ++y) {
        std::uint8_t* const out = target.pixels + y * target.pitch;
        const int row = down[static_cast<std::size_t>(y)].first;
        // An enlarged image repeats its rows, so the target row just above already holds these
        // pixels.
        if (y > 0 && down[static_cast<std::size_t>(y) - 1].first == row) {
            std::memcpy(out, out - target.pitch, static_cast<std::size_t>(width) * 4);
            continue;
        }
        const std::uint8_t* const pixels = image.at(0, row);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* const p = pixels + columns[x].first * 3;
            const std::uint32_t value = std::uint32_t{p[0]} << red | std::uint32_t{p[1]} << green |
                                        std::uint32_t{p[2]} << blue | fourth;
            std::memcpy(out + x * 4, &value, 4);
        }
    }
}

const std::uint16_t* PixelPainter::blended_row(const render::RgbImage& image, int row, int keep,
                                               const std::vector<Tap>& across) {
    for (int slot = 0; slot < 2; ++slot) {
        if (row_of_[slot] == row) return rows_[slot].data();
    }
    // Reuses the slot that doesn't hold `keep`. As the target moves down from image rows 0 and 1
    // to rows 1 and 2, row 1 is found above and only row 2 is blended, over row 0.
    const int slot = row_of_[0] == keep ? 1 : 0;
    rows_[slot].resize(across.size() * 4);
    std::uint16_t* const out = rows_[slot].data();
    const std::uint8_t* const pixels = image.at(0, row);
    const Tap* const taps = across.data();
    const int spare = layout_.spare;
    const int byte[3] = {layout_.byte[0], layout_.byte[1], layout_.byte[2]};
    const auto fourth = static_cast<std::uint16_t>(layout_.alpha ? 255 * 256 : 0);
    for (std::size_t x = 0; x < across.size(); ++x) {
        const std::uint8_t* const a = pixels + taps[x].first * 3;
        const std::uint8_t* const b = pixels + taps[x].second * 3;
        const unsigned wa = 256 - taps[x].weight;
        const unsigned wb = taps[x].weight;
        std::uint16_t* const pixel = out + x * 4;
        for (int c = 0; c < 3; ++c) {
            // Stored in the target's byte order, so blend_down can treat all four bytes alike. The
            // most a sum can reach is 255 * 256 = 65280, which fits in 16 bits.
            pixel[byte[c]] = static_cast<std::uint16_t>(a[c] * wa + b[c] * wb);
        }
        pixel[spare] = fourth;
    }
    row_of_[slot] = row;
    return out;
}

}  // namespace host
