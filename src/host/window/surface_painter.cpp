/*
 * Draws screen images on the CPU into the window's surface, whose pixel layout is worked out once,
 * at construction. The last image is kept whole, since a redraw paints it again from its pixels.
 */
#include "host/window/surface_painter.h"

#include <stdexcept>
#include <utility>

namespace host {

namespace {

// Runs while the members are initialised, so a window with unsuitable pixels makes the constructor
// throw.
PixelLayout window_layout(SDL_Window* window) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) throw sdl::Error("SDL_GetWindowSurface");
    const std::optional<PixelLayout> layout = SurfacePainter::layout(*surface->format);
    if (!layout) throw std::runtime_error("the window's pixels are not of 8-bit channels");
    return *layout;
}

}  // namespace

SurfacePainter::SurfacePainter(SDL_Window* window, Scale scale)
    : window_(window), painter_(window_layout(window), scale) {}

std::optional<PixelLayout> SurfacePainter::layout(const SDL_PixelFormat& format) {
    if (format.BytesPerPixel != 4) return std::nullopt;
    // The masks describe a 32-bit value, so byte order decides where a channel lies in memory: a
    // red mask of 0x00FF0000 is byte 2 on little-endian machines and byte 1 on big-endian ones.
    return pixel_layout(format.Rmask, format.Gmask, format.Bmask, format.Amask,
                        SDL_BYTEORDER == SDL_LIL_ENDIAN);
}

void SurfacePainter::show(render::RgbImage image) {
    image_ = std::move(image);
    redraw();
}

void SurfacePainter::redraw() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // anew after a resize
    if (surface == nullptr) throw sdl::Error("SDL_GetWindowSurface");
    // Such a surface's pixels may be accessed only while it is locked, so painting stays between
    // the two calls.
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    painter_.paint(image_, {static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h,
                            surface->pitch});
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (SDL_UpdateWindowSurface(window_) != 0) throw sdl::Error("SDL_UpdateWindowSurface");
}

}  // namespace host
