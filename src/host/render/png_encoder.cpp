#include "host/render/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <new>
#include <stdexcept>

namespace render {

namespace {

// What a PNG file of an image holds: its colour type and bit depth, its
// palette if any, and its rows.
struct PngLayout {
    int colour_type;
    int bit_depth;
    std::span<const Rgb> palette;
    int width;
    int height;
    const std::uint8_t* pixels;
    std::size_t row_bytes;
};

// libpng's write structures, released however the encoding ends. libpng
// reports failures through a jump; the message is kept.
class PngEncoder {
  public:
    PngEncoder() {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, on_error, on_warning);
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
        if (info_ == nullptr) throw std::runtime_error("out of memory for a PNG file");
        png_set_write_fn(png_, this, on_write, on_flush);
    }
    ~PngEncoder() { png_destroy_write_struct(&png_, &info_); }
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    std::string encode(const PngLayout& image) {
        if (setjmp(png_jmpbuf(png_))) throw std::runtime_error("cannot make a PNG file: " + error_);
        png_set_IHDR(png_, info_, image.width, image.height, image.bit_depth, image.colour_type,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!image.palette.empty()) {
            // Nothing here may need destroying: libpng's jump would skip it.
            std::array<png_color, PNG_MAX_PALETTE_LENGTH> colours;
            std::size_t count = 0;
            for (const Rgb& c : image.palette) colours[count++] = {c.red, c.green, c.blue};
            png_set_PLTE(png_, info_, colours.data(), static_cast<int>(count));
        }
        // Rows of a screen repeat the row above more than anything else, and
        // runs of one byte are most of what that filter leaves: one filter,
        // not libpng's costly trial of all five on every row, and run-length
        // matching, several times faster than zlib's default level.
        png_set_filter(png_, 0, PNG_FILTER_UP);
        png_set_compression_strategy(png_, Z_RLE);
        png_write_info(png_, info_);
        // One byte a pixel in memory, packed into the file's bit depth.
        if (image.bit_depth < 8) png_set_packing(png_);
        for (int y = 0; y < image.height; ++y) {
            png_write_row(png_, image.pixels + static_cast<std::size_t>(y) * image.row_bytes);
        }
        png_write_end(png_, nullptr);
        return std::move(bytes_);
    }

  private:
    [[noreturn]] static void on_error(png_structp png, png_const_charp message) {
        static_cast<PngEncoder*>(png_get_error_ptr(png))->error_ = message;
        png_longjmp(png, 1);
    }
    static void on_warning(png_structp, png_const_charp) {}
    // No exception may pass through libpng, which is C.
    static void on_write(png_structp png, png_bytep data, png_size_t size) {
        bool appended = true;
        try {
            static_cast<PngEncoder*>(png_get_io_ptr(png))
                ->bytes_.append(reinterpret_cast<const char*>(data), size);
        } catch (const std::bad_alloc&) {
            appended = false;
        }
        if (!appended) png_error(png, "out of memory");
    }
    static void on_flush(png_structp) {}

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::string bytes_;
    std::string error_;
};

}  // namespace

std::string encode_png(const RgbImage& image) {
    return PngEncoder().encode({PNG_COLOR_TYPE_RGB,
                                8,
                                {},
                                image.width,
                                image.height,
                                image.pixels.data(),
                                static_cast<std::size_t>(image.width) * 3});
}

std::string encode_png(const IndexedImage& image) {
    if (image.palette.empty() || image.palette.size() > PNG_MAX_PALETTE_LENGTH) {
        throw std::invalid_argument("a PNG palette has 1 to 256 colours");
    }
    return PngEncoder().encode({PNG_COLOR_TYPE_PALETTE, image.palette.size() <= 16 ? 4 : 8,
                                image.palette, image.width, image.height, image.pixels.data(),
                                static_cast<std::size_t>(image.width)});
}

}  // namespace render
