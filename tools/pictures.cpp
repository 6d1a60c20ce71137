/*
 * Computes test pictures pixel by pixel: a picture function turns a size and a position into a
 * colour and keeps no state, so pixels can be asked for in any order. marked ties such a function
 * to one size and lays a corner mark over it, and with_alpha wraps the result and changes only its
 * alpha. Positions must lie inside the picture, since some functions use them to index tables.
 */
#include "tools/pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace samples {
namespace {

using tga::Rgba;

constexpr std::uint8_t full = 255;
constexpr std::uint8_t bar = 191;  // 75 % bars, as on a test card
constexpr Rgba white{full, full, full};
constexpr Rgba black{0, 0, 0};

std::uint8_t byte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// 0 at the first index, 255 at the last.
std::uint8_t ramp(int i, int size) {
    // In a row of 640, x = 320 gives 320 * 255 / 639 = 127. A size of 1 would divide by zero, so
    // it gives 0.
    return static_cast<std::uint8_t>(size > 1 ? i * full / (size - 1) : 0);
}

// A 5-bit value as a byte that reduces back to it exactly.
std::uint8_t from_five_bits(int v) {
    // The top bits are repeated at the bottom so that the range is filled: 31 becomes 255 and 16
    // becomes 132, and 132 >> 3 is 16 again.
    return static_cast<std::uint8_t>(v << 3 | v >> 2);
}

Rgba hsv(double hue, double saturation, double value) {
    const double h = std::fmod(hue, 1.0) * 6.0;
    const double f = h - std::floor(h);
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - saturation * f);
    const double t = value * (1.0 - saturation * (1.0 - f));
    const std::array<std::array<double, 3>, 6> sectors{{
        {value, t, p},
        {q, value, p},
        {p, value, t},
        {p, q, value},
        {t, p, value},
        {value, p, q},
    }};
    // The whole part of h picks one of six sectors of the hue circle and f is the way through it.
    // The remainder keeps the index inside the table.
    const auto& s = sectors[static_cast<std::size_t>(h) % 6];
    return {byte(s[0] * full), byte(s[1] * full), byte(s[2] * full)};
}

}  // namespace

Rgba colour_bars(int width, int height, int x, int y) {
    static constexpr std::array<Rgba, 7> bars{{
        {bar, bar, bar},
        {bar, bar, 0},
        {0, bar, bar},
        {0, bar, 0},
        {bar, 0, bar},
        {bar, 0, 0},
        {0, 0, bar},
    }};
    static constexpr std::array<Rgba, 7> reversed{{
        {0, 0, bar},
        black,
        {bar, 0, bar},
        black,
        {0, bar, bar},
        black,
        {bar, bar, bar},
    }};
    // At width 640 the second bar starts at x = 92. An x below width keeps the column at 6 or
    // less.
    const auto column = static_cast<std::size_t>(x * 7 / width);
    if (y < height * 2 / 3) return bars[column];
    // At height 480 the bars take rows 0 to 319, the reversed strip 320 to 359, and each ramp 30
    // rows from 360 on.
    const int ramps_top = height * 3 / 4;
    if (y < ramps_top) return reversed[column];
    const std::uint8_t v = ramp(x, width);
    switch ((y - ramps_top) * 4 / (height - ramps_top)) {
        case 0:
            return {v, v, v};
        case 1:
            return {v, 0, 0};
        case 2:
            return {0, v, 0};
        default:
            return {0, 0, v};
    }
}

Rgba gradient(int width, int height, int x, int y) {
    const std::uint8_t r = ramp(x, width);
    const std::uint8_t g = ramp(y, height);
    return {r, g, static_cast<std::uint8_t>(full - (r + g) / 2)};
}

Rgba colour_wheel(int width, int height, int x, int y) {
    const double dx = x - width / 2.0;
    // Rows count downwards, so y is subtracted to make angles run counter-clockwise.
    const double dy = height / 2.0 - y;
    const double radius = std::min(width, height) * 0.45;
    const double distance = std::hypot(dx, dy);
    if (distance > radius) {
        const double v = 32 + 96.0 * y / std::max(height - 1, 1);
        return {byte(v / 2), byte(v * 3 / 4), byte(v)};
    }
    const double turn = std::atan2(dy, dx) / (2 * std::numbers::pi);
    // atan2 gives half a turn either way. Straight down is -0.25, which becomes 0.75.
    return hsv(turn < 0 ? turn + 1 : turn, distance / radius, 1.0);
}

Rgba hicolor_grid(int width, int height, int x, int y) {
    const int r = x * 32 / width;
    const int g = y * 32 / height;
    return {from_five_bits(r), from_five_bits(g), from_five_bits(31 - (r + g) / 2)};
}

Rgba grey_ramp(int width, int height, int x, int y) {
    const auto v = static_cast<std::uint8_t>((ramp(x, width) + ramp(y, height)) / 2);
    return {v, v, v};
}

tga::PixelSource marked(Picture picture, int width, int height) {
    // For 640 by 480 the white block is 32 pixels and the frame reaches to 37, which leaves a
    // black strip of 5.
    const int block = std::max(std::min(width, height) / 15, 4);
    const int frame = block + block / 8 + 1;
    return [=](int x, int y) {
        // White is tested first because the frame's square covers the block as well.
        if (x < block && y < block) return white;
        if (x < frame && y < frame) return black;
        return picture(width, height, x, y);
    };
}

tga::PixelSource with_alpha(tga::PixelSource source, int width) {
    return [=](int x, int y) {
        Rgba p = source(x, y);
        p.a = ((x / 16 + y / 16) & 1) ? full : static_cast<std::uint8_t>(ramp(x, width) / 2);
        return p;
    };
}

}  // namespace samples
