#include "host/window/monitor.h"

#include "host/window/gl_driver.h"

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

// SDL's first renderer that draws into textures (the linear step draws
// into one first): OpenGL where there is, unless OpenGL would be drawn by
// the CPU. Then SDL's software renderer, on the window's own surface with
// no texture behind it, draws the same screen without loading OpenGL or
// starting its threads. SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION,
// where the person sets them, still choose.
sdl::Renderer make_renderer(SDL_Window* window) {
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
    if (gl_draws_in_software(window)) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        flags |= SDL_RENDERER_SOFTWARE;
    }
    return sdl::made(SDL_CreateRenderer(window, -1, flags), "SDL_CreateRenderer");
}

Size texture_size(SDL_Texture* texture) {
    Size size;
    if (texture != nullptr) SDL_QueryTexture(texture, nullptr, nullptr, &size.width, &size.height);
    return size;
}

}  // namespace

Monitor::Monitor(Scale scale, const std::string& systems)
    : scale_(scale),
      video_(systems),
      window_(open_window()),
      renderer_(make_renderer(window_.get())),
      loss_(window_.get()) {}

void Monitor::show(const render::RgbImage& image) {
    upload(image);
    image_ = {image.width, image.height};
    redraw();
}

void Monitor::upload(const render::RgbImage& image) {
    if (texture_size(texture_.get()) != Size{image.width, image.height}) {
        texture_ =
            sdl::made(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                        SDL_TEXTUREACCESS_STREAMING, image.width, image.height),
                      "SDL_CreateTexture");
        // Whole multiples of each pixel are sharp squares, as on the monitor.
        SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    }
    if (SDL_UpdateTexture(texture_.get(), nullptr, image.pixels.data(), image.width * 3) != 0) {
        throw sdl::Error("SDL_UpdateTexture");
    }
}

SDL_Texture* Monitor::scaled_texture(Size size) {
    if (texture_size(scaled_.get()) != size) {
        scaled_ = sdl::made(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, size.width, size.height),
                            "SDL_CreateTexture");
        // The rest, less than one more multiple, evenly spread: no pixel is
        // a column or line wider than its neighbours.
        SDL_SetTextureScaleMode(scaled_.get(), SDL_ScaleModeLinear);
    }
    return scaled_.get();
}

void Monitor::redraw() {
    Size output;
    SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
    const Placement place = place_screen(image_, output, scale_);
    SDL_Texture* shown = texture_.get();
    if (shown != nullptr && place.scaled != Size{place.target.width, place.target.height}) {
        shown = scaled_texture(place.scaled);
        SDL_SetRenderTarget(renderer_.get(), shown);
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
        SDL_SetRenderTarget(renderer_.get(), nullptr);
    }
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_.get());
    if (shown != nullptr) {
        const SDL_Rect target{place.target.x, place.target.y, place.target.width,
                              place.target.height};
        SDL_RenderCopy(renderer_.get(), shown, nullptr, &target);
    }
    SDL_RenderPresent(renderer_.get());
}

void Monitor::toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw();
}

}  // namespace host
