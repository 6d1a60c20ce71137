#include "host/window/monitor.h"

#include "host/window/x11_desktop.h"
#include "icon_rgba.h"

namespace host {

namespace {

Size usable_display() {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return {};
    return {bounds.w, bounds.h};
}

void set_icon(SDL_Window* window) {
    // SDL copies the pixels; they are not written to.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(icon_rgba), icon_width,
                                           icon_height, 32, icon_width * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;  // a window without its icon still works
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Hidden until it has its icon.
sdl::Window open_window() {
    const Size size = initial_window(usable_display(), desktop_scale());
    sdl::Window window = sdl::made(
        SDL_CreateWindow("VELMOQ", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                         size.height,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI),
        "SDL_CreateWindow");
    set_icon(window.get());
    SDL_ShowWindow(window.get());
    return window;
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
      // The linear step draws into a texture first.
      renderer_(sdl::made(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE),
                          "SDL_CreateRenderer")),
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

void Monitor::title(const std::string& text) {
    if (text == title_) return;
    title_ = text;
    if (!set_x11_title(window_.get(), title_)) SDL_SetWindowTitle(window_.get(), title_.c_str());
}

void Monitor::toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw();
}

}  // namespace host
