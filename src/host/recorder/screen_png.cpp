#include "host/recorder/screen_png.h"

#include <utility>

#include "host/render/frame_image.h"
#include "host/render/png_encoder.h"
#include "host/render/text_image.h"

namespace host {

namespace {

// The PNG file of `image`, with a pHYs chunk that shows it at 4:3 when
// `shaped`.
template <class Image>
std::string encoded(const Image& image, bool shaped) {
    std::string png = render::encode_png(image);
    if (!shaped) return png;
    return render::with_aspect(std::move(png), render::aspect_at_4_3(image.width, image.height));
}

std::string screen_png(const pc::VideoAdapter& video, const render::Font& font, bool shaped) {
    // The text screen needs only its 16 colours: at 4 bits a pixel, a sixth
    // of the bytes to compress that 24-bit pixels would be.
    return video.graphics() ? encoded(render::frame_image(video), shaped)
                            : encoded(render::indexed_text_image(video, font, true), shaped);
}

}  // namespace

std::string screen_png(const pc::VideoAdapter& video, const render::Font& font) {
    return screen_png(video, font, false);
}

std::string saved_screen_png(const pc::VideoAdapter& video, const render::Font& font) {
    return screen_png(video, font, true);
}

}  // namespace host
