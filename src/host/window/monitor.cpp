#include "host/window/monitor.h"

namespace host {

namespace {

Size usable_display() {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return {};
    return {bounds.w, bounds.h};
}

sdl::Window open_window() {
    const Size size = initial_window(usable_display());
    return sdl::made(
        SDL_CreateWindow("VELMOQ", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                         size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI),
        "SDL_CreateWindow");
}

}  // namespace

Monitor::Monitor()
    : window_(open_window()),
      renderer_(sdl::made(SDL_CreateRenderer(window_.get(), -1, 0), "SDL_CreateRenderer")) {}

void Monitor::show(const render::RgbImage& image, Size shape) {
    upload(image);
    shape_ = shape;
    redraw();
}

void Monitor::upload(const render::RgbImage& image) {
    int width = 0;
    int height = 0;
    if (texture_) SDL_QueryTexture(texture_.get(), nullptr, nullptr, &width, &height);
    if (!texture_ || width != image.width || height != image.height) {
        texture_ =
            sdl::made(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                        SDL_TEXTUREACCESS_STREAMING, image.width, image.height),
                      "SDL_CreateTexture");
        // Pixels stay sharp squares, as on the monitor, at any scale.
        SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    }
    if (SDL_UpdateTexture(texture_.get(), nullptr, image.pixels.data(), image.width * 3) != 0) {
        throw sdl::Error("SDL_UpdateTexture");
    }
}

void Monitor::redraw() {
    Size output;
    SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_.get());
    if (texture_) {
        const Rect place = place_screen(shape_, output);
        const SDL_Rect target{place.x, place.y, place.width, place.height};
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
    }
    SDL_RenderPresent(renderer_.get());
}

void Monitor::toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw();
}

}  // namespace host
