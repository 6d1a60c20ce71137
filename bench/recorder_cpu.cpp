// The CPU time the recorder spends on the PNG file of one 800x600 screen,
// beside libpng's fastest settings encoding the same frame (the screen's
// 24-bit image, made once): compression level 1 (Z_BEST_SPEED) with no
// filter, and level 0 (stored, no compression); the faster of the two is
// "libpng's fastest". CPU time of the whole process, so that the
// recorder's threads count; the three in turn in each round, each figure
// the median of the rounds. Prints "what: figure | ratio | target".

#include <png.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/passes.h"
#include "bench/picture_file.h"
#include "host/render/frame_image.h"
#include "host/render/png_encoder.h"

namespace {

constexpr int rounds = 31;

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void append(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

// The PNG file of `image` as libpng writes it at `level`, unfiltered.
std::string libpng_file(const render::RgbImage& image, int level) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the frame");
    }
    std::string file;
    png_set_write_fn(png, &file, append, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, level);
    std::vector<png_bytep> rows;
    for (int y = 0; y < image.height; ++y) {
        rows.push_back(const_cast<png_bytep>(image.at(0, y)));
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

template <typename Encode>
double cpu_of(Encode encode, std::size_t& bytes) {
    const double start = cpu_seconds();
    bytes = encode().size();
    return cpu_seconds() - start;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    try {
        const testing_support::ScratchDir dir;
        ViewerPass pass;
        pass.show(picture_file(dir, 800, 600));
        const render::RgbImage image = render::frame_image(pass.video());
        std::vector<double> mine, level1, level0;
        std::size_t bytes[3] = {};
        for (int round = 0; round < rounds; ++round) {
            mine.push_back(cpu_of([&] { return render::encode_png(image); }, bytes[0]));
            level1.push_back(cpu_of([&] { return libpng_file(image, 1); }, bytes[1]));
            level0.push_back(cpu_of([&] { return libpng_file(image, 0); }, bytes[2]));
        }
        const double fastest = std::min(median(level1), median(level0));
        std::printf(
            "recorder, CPU for the PNG file of one 800x600 screen (%zu bytes): %.2f ms | %.2f x "
            "libpng's fastest (level 1, no filter: %.2f ms, %zu bytes; level 0: %.2f ms, %zu "
            "bytes) | target at most 1 x\n",
            bytes[0], median(mine) * 1e3, median(mine) / fastest, median(level1) * 1e3, bytes[1],
            median(level0) * 1e3, bytes[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmoq_recorder_cpu: %s\n", error.what());
        return 1;
    }
}
