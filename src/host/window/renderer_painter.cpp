/*
 * Draws screen images through an SDL renderer. Showing an image uploads it into a texture and then
 * redraws; a redraw alone works from that texture and the remembered image size, so the image's
 * own pixels need not be kept. Both textures are made on first use and replaced when the size they
 * need changes.
 */
#include "host/window/renderer_painter.h"

namespace host {

namespace {

// SDL's first renderer that draws into textures (the linear step draws
// into one first), or its software renderer when `software`.
sdl::Renderer make_renderer(SDL_Window* window, bool software) {
    const Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (software ? SDL_RENDERER_SOFTWARE : 0);
    return sdl::made(SDL_CreateRenderer(window, -1, flags), "SDL_CreateRenderer");
}

// No texture counts as 0x0, so the size comparisons below also cover the first use, when there is
// nothing to reuse yet.
Size texture_size(SDL_Texture* texture) {
    Size size;
    if (texture != nullptr) SDL_QueryTexture(texture, nullptr, nullptr, &size.width, &size.height);
    return size;
}

}  // namespace

RendererPainter::RendererPainter(SDL_Window* window, Scale scale, bool software)
    : scale_(scale), renderer_(make_renderer(window, software)) {}

void RendererPainter::show(render::RgbImage image) {
    upload(image);
    image_ = {image.width, image.height};
    redraw();
}

void RendererPainter::upload(const render::RgbImage& image) {
    if (texture_size(texture_.get()) != Size{image.width, image.height}) {
        texture_ =
            sdl::made(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                        SDL_TEXTUREACCESS_STREAMING, image.width, image.height),
                      "SDL_CreateTexture");
        // Whole multiples of each pixel are sharp squares, as on the monitor.
        SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    }
    // Rows are packed at three bytes a pixel with no padding, so the pitch of a 720-pixel row is
    // 2160 bytes.
    if (SDL_UpdateTexture(texture_.get(), nullptr, image.pixels.data(), image.width * 3) != 0) {
        throw sdl::Error("SDL_UpdateTexture");
    }
}

SDL_Texture* RendererPainter::scaled_texture(Size size) {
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

void RendererPainter::redraw() {
    // Asks for the size in pixels each time: it changes with the window, and on a high-DPI display
    // differs from the window's size in screen units.
    Size output;
    SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
    const Placement place = place_screen(image_, output, scale_);
    SDL_Texture* shown = texture_.get();
    // The extra step is needed only when the whole multiple misses the target: 720x800 for a
    // 1280x960 target goes through the second texture, while equal sizes are drawn straight from
    // the first.
    if (shown != nullptr && place.scaled != Size{place.target.width, place.target.height}) {
        shown = scaled_texture(place.scaled);
        SDL_SetRenderTarget(renderer_.get(), shown);
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
        // Back to the window, or the clear and the final copy would go into the scaled texture.
        SDL_SetRenderTarget(renderer_.get(), nullptr);
    }
    // Clears everything each time, since the back buffer's contents are not kept after a present.
    // This also makes the borders, and a plain black window before the first image.
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_.get());
    if (shown != nullptr) {
        const SDL_Rect target{place.target.x, place.target.y, place.target.width,
                              place.target.height};
        SDL_RenderCopy(renderer_.get(), shown, nullptr, &target);
    }
    SDL_RenderPresent(renderer_.get());
}

}  // namespace host
