#include "host/window/monitor.h"

#include "host/window/gl_driver.h"
#include "host/window/renderer_painter.h"
#include "host/window/surface_painter.h"
#include "host/window/x11_desktop.h"
#include "host/windowing/layout.h"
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

// An SDL renderer, OpenGL's where there is, unless OpenGL would be drawn by
// the CPU: then the window's own surface, with no texture behind it, and
// the CPU draws each pixel once, without loading OpenGL or starting its
// threads (SDL's software renderer where the painter does not draw the
// surface's pixels). SDL_RENDER_DRIVER, where the person sets it, chooses the
// renderer.
std::unique_ptr<Painter> make_painter(SDL_Window* window, Scale scale) {
    const bool software =
        SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && gl_draws_in_software(window);
    if (software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        const SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface != nullptr && SurfacePainter::layout(*surface->format)) {
            return std::make_unique<SurfacePainter>(window, scale);
        }
    }
    return std::make_unique<RendererPainter>(window, scale, software);
}

}  // namespace

Monitor::Monitor(Scale scale, const std::string& systems)
    : video_(systems),
      window_(open_window()),
      painter_(make_painter(window_.get(), scale)),
      loss_(x11_display(window_.get())) {}

void Monitor::title(const std::string& text) {
    if (text == title_) return;
    title_ = text;
    if (!set_x11_title(window_.get(), title_)) SDL_SetWindowTitle(window_.get(), title_.c_str());
}

void Monitor::toggle_full_screen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test also recognises the mode set
    // below.
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw();
}

}  // namespace host
