#include "png_decode.h"

#include <png.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

render::RgbImage decode_png(std::string_view file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    struct Release {
        png_image& image;
        ~Release() { png_image_free(&image); }
    } release{image};
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
        throw std::runtime_error(image.message);
    }
    image.format = PNG_FORMAT_RGB;
    render::RgbImage rgb{static_cast<int>(image.width), static_cast<int>(image.height),
                         std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (png_image_finish_read(&image, nullptr, rgb.pixels.data(), 0, nullptr) == 0) {
        throw std::runtime_error(image.message);
    }
    return rgb;
}

}  // namespace testing_support
