/*
 * Does the work the benchmarks compare on one picture: the viewer's own drawing, a decode by
 * stb_image, and a plain read and copy. Each returns a small sum taken from its result, so that
 * the work cannot be optimised away.
 */
#include "bench/passes.h"

#include <stb/stb_image.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "crt/stdio.h"
#include "host/run/run.h"
#include "program/velmoq.h"

namespace {

// A few bytes spread over the picture: enough to make the work observable.
unsigned sample(const unsigned char* bytes, std::size_t size) {
    // Needs at least one byte. For a size of 4 it reads bytes 0, 2 and 3.
    return bytes[0] + bytes[size / 2] * 3u + bytes[size - 1] * 7u;
}

}  // namespace

ViewerPass::ViewerPass() : host_("", nullptr), machine_(host_) {}

unsigned ViewerPass::show(const std::string& path) {
    // The program is loaded afresh: another machine may have run it since.
    load_velmoq(machine_);
    crt::FILE* fptr = crt::fopen(path.c_str(), "rb");
    if (fptr == nullptr) throw std::runtime_error("cannot open " + path + ": " + crt::open_error());
    TGA tga;
    read_header(fptr, &tga);
    const bool drawn = display_picture(fptr, &tga);
    // Closed before the result is tested, so a refused picture leaves no file open.
    crt::fclose(fptr);
    if (!drawn) throw std::runtime_error("the viewer refused " + path);
    const pc::VideoAdapter& video = machine_.video();
    return sample(video.memory(), video.pitch_bytes() * video.height());
}

void PagedFile::read(const std::string& path) {
    if (page_buffer_read(&buffer_, path.c_str()) != 0)
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
}

unsigned StbDecode::run(const std::string& path) {
    file_.read(path);
    int width = 0;
    int height = 0;
    int components = 0;
    // The last argument, 0, keeps the file's own number of channels, which components then reports
    // and the size below relies on. The pixels belong to this function until stbi_image_free.
    stbi_uc* pixels = stbi_load_from_memory(file_.data(), static_cast<int>(file_.size()), &width,
                                            &height, &components, 0);
    if (pixels == nullptr)
        throw std::runtime_error("stb_image: " + path + ": " + stbi_failure_reason());
    const unsigned result = sample(pixels, static_cast<std::size_t>(width) * height * components);
    stbi_image_free(pixels);
    return result;
}

unsigned ReadAndCopy::run(const std::string& path, int width, int height) {
    file_.read(path);
    frame_.resize(static_cast<std::size_t>(width) * height * 2);
    if (file_.size() < frame_.size()) throw std::runtime_error(path + " is too short");
    // Takes the file's last bytes, two for each pixel, so whatever stands before them is skipped:
    // for 800x600 the final 960,000. The length test above keeps the subtraction from wrapping
    // round.
    std::memcpy(frame_.data(), file_.data() + file_.size() - frame_.size(), frame_.size());
    return sample(frame_.data(), frame_.size());
}
