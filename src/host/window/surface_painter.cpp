#include "host/window/surface_painter.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace host {

namespace {

using Tap = SurfacePainter::Tap;

constexpr bool little_endian = SDL_BYTEORDER == SDL_LIL_ENDIAN;

// The taps of `target` pixels stretched linearly from `scaled`, that many
// pixels at whole multiples of `image`'s: each target pixel's centre
// mapped back, its two neighbours blended by how near each is.
std::vector<Tap> taps(int image, int scaled, int target) {
    std::vector<Tap> result(static_cast<std::size_t>(target));
    const int multiple = scaled / image;
    for (int i = 0; i < target; ++i) {
        const long long centre = (2LL * i + 1) * scaled * 256 / (2LL * target) - 128;
        const long long at = std::max(centre, 0LL);
        const int near = static_cast<int>(at >> 8);
        const int far = std::min(near + 1, scaled - 1);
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
        out[i] = static_cast<std::uint8_t>((a[i] * wa + b[i] * weight + 32768) >> 16);
    }
}

}  // namespace

SurfacePainter::SurfacePainter(SDL_Window* window, Scale scale) : window_(window), scale_(scale) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) throw sdl::Error("SDL_GetWindowSurface");
    const SDL_PixelFormat& format = *surface->format;
    if (!fits(format)) throw std::runtime_error("the window's pixels are not of 8-bit channels");
    const auto byte = [](int shift) { return little_endian ? shift / 8 : 3 - shift / 8; };
    byte_[0] = byte(format.Rshift);
    byte_[1] = byte(format.Gshift);
    byte_[2] = byte(format.Bshift);
    spare_ = 6 - byte_[0] - byte_[1] - byte_[2];  // the byte left of 0, 1, 2 and 3
    alpha_ = format.Amask != 0;
}

bool SurfacePainter::fits(const SDL_PixelFormat& format) {
    const auto whole_byte = [](int shift, int loss) { return shift % 8 == 0 && loss == 0; };
    return format.BytesPerPixel == 4 && whole_byte(format.Rshift, format.Rloss) &&
           whole_byte(format.Gshift, format.Gloss) && whole_byte(format.Bshift, format.Bloss);
}

void SurfacePainter::show(render::RgbImage image) {
    image_ = std::move(image);
    redraw();
}

void SurfacePainter::redraw() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // anew after a resize
    if (surface == nullptr) throw sdl::Error("SDL_GetWindowSurface");
    const Placement place =
        place_screen({image_.width, image_.height}, {surface->w, surface->h}, scale_);
    const Rect& t = place.target;
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect around[] = {{0, 0, surface->w, t.y},
                               {0, t.y + t.height, surface->w, surface->h - t.y - t.height},
                               {0, t.y, t.x, t.height},
                               {t.x + t.width, t.y, surface->w - t.x - t.width, t.height}};
    if (t.width == 0) {
        SDL_FillRect(surface, nullptr, black);
    } else {
        SDL_FillRects(surface, around, 4, black);
        paint(surface, place);
    }
    if (SDL_UpdateWindowSurface(window_) != 0) throw sdl::Error("SDL_UpdateWindowSurface");
}

const std::uint16_t* SurfacePainter::blended_row(int row, int keep,
                                                 const std::vector<Tap>& across) {
    for (int slot = 0; slot < 2; ++slot) {
        if (row_of_[slot] == row) return rows_[slot].data();
    }
    const int slot = row_of_[0] == keep ? 1 : 0;
    rows_[slot].resize(across.size() * 4);
    std::uint16_t* const out = rows_[slot].data();
    const std::uint8_t* const pixels = image_.at(0, row);
    const Tap* const taps = across.data();
    const int spare = spare_;
    const auto fourth = static_cast<std::uint16_t>(alpha_ ? 255 * 256 : 0);
    for (std::size_t x = 0; x < across.size(); ++x) {
        const std::uint8_t* const a = pixels + taps[x].first * 3;
        const std::uint8_t* const b = pixels + taps[x].second * 3;
        const unsigned wa = 256 - taps[x].weight;
        const unsigned wb = taps[x].weight;
        std::uint16_t* const pixel = out + x * 4;
        for (int c = 0; c < 3; ++c) {
            pixel[byte_[c]] = static_cast<std::uint16_t>(a[c] * wa + b[c] * wb);
        }
        pixel[spare] = fourth;
    }
    row_of_[slot] = row;
    return out;
}

void SurfacePainter::paint(SDL_Surface* surface, const Placement& place) {
    const Rect& t = place.target;
    const std::vector<Tap> across = taps(image_.width, place.scaled.width, t.width);
    const std::vector<Tap> down = taps(image_.height, place.scaled.height, t.height);
    row_of_[0] = row_of_[1] = -1;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const std::size_t bytes = across.size() * 4;
    for (int y = 0; y < t.height; ++y) {
        const Tap& tap = down[static_cast<std::size_t>(y)];
        const std::uint16_t* const a = blended_row(tap.first, -1, across);
        const std::uint16_t* const b = blended_row(tap.second, tap.first, across);
        std::uint8_t* const out = static_cast<std::uint8_t*>(surface->pixels) +
                                  static_cast<std::ptrdiff_t>(t.y + y) * surface->pitch + t.x * 4;
        blend_down(a, b, tap.weight, out, bytes);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

}  // namespace host
