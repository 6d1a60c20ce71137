/*
 * Draws the screen by the adapter's current mode and encodes it, with any pixel shape computed
 * from that picture's own size.
 */
#include "host/render/screen_png.h"

#include <optional>

#include "host/render/frame_image.h"
#include "host/render/png_encoder.h"
#include "host/render/text_image.h"

namespace render {

std::string screen_png(const pc::VideoAdapter& video, const Font& font, bool at_four_by_three) {
    // Generic because the branches below pass different types, RgbImage and IndexedImage.
    const auto aspect = [&](const auto& image) {
        return at_four_by_three ? std::optional(four_by_three(image.width, image.height))
                                : std::nullopt;
    };
    if (video.graphics()) {
        const RgbImage image = frame_image(video);
        return encode_png(image, aspect(image));
    }
    // `true` still draws no cursor when its shape is hidden.
    const IndexedImage image = indexed_text_image(video, font, true);
    return encode_png(image, aspect(image));
}

}  // namespace render
