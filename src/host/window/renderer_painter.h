#pragma once

#include "host/common/display_settings.h"
#include "host/window/painter.h"
#include "host/window/sdl.h"
#include "host/windowing/layout.h"

namespace host {

// Paints with an SDL renderer, OpenGL's where there is, or SDL's software
// renderer: the image is uploaded into a texture, drawn at whole multiples
// into a second one and stretched from there to its place with linear
// filtering.
class RendererPainter final : public Painter {
  public:
    // With the first of SDL's renderers, or the software renderer when
    // `software`. Throws sdl::Error when the renderer cannot be had.
    RendererPainter(SDL_Window* window, Scale scale, bool software);

    void show(render::RgbImage image) override;
    void redraw() override;

  private:
    void upload(const render::RgbImage& image);
    // The texture the image is drawn into at `size`, made when it has
    // another size.
    SDL_Texture* scaled_texture(Size size);

    Scale scale_;
    sdl::Renderer renderer_;
    sdl::Texture texture_;  // the image, pixel for pixel
    sdl::Texture scaled_;   // the image at whole multiples, for the linear step
    Size image_;
};

}  // namespace host
