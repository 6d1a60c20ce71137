#include "host/render/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace render {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng's write structures, released however the write ends.
class PngWriter {
  public:
    PngWriter() {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
        if (info_ == nullptr) throw std::runtime_error("out of memory for a PNG file");
    }
    ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Returns false when libpng reported a failure.
    bool write(std::FILE* file, const RgbImage& image) {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_init_io(png_, file);
        png_set_IHDR(png_, info_, image.width, image.height, 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Rows of a screen repeat the row above more than anything else:
        // one filter, not libpng's costly trial of all five on every row.
        png_set_filter(png_, 0, PNG_FILTER_UP);
        png_write_info(png_, info_);
        for (int y = 0; y < image.height; ++y) {
            png_write_row(png_, const_cast<png_bytep>(image.at(0, y)));
        }
        png_write_end(png_, nullptr);
        return true;
    }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

}  // namespace

void write_png(const std::string& path, const RgbImage& image) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) throw std::runtime_error("cannot write " + path);
    PngWriter writer;
    if (!writer.write(file.get(), image) || std::fflush(file.get()) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace render
