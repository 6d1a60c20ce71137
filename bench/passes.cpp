#include "bench/passes.h"

#include <fcntl.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "crt/stdio.h"
#include "host/run/run.h"
#include "program/velmoq.h"

namespace {

// A few bytes spread over the picture: enough to make the work observable.
unsigned sample(const unsigned char* bytes, std::size_t size) {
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
    crt::fclose(fptr);
    if (!drawn) throw std::runtime_error("the viewer refused " + path);
    const pc::VideoAdapter& video = machine_.video();
    return sample(video.memory(), video.pitch_bytes() * video.height());
}

unsigned stb_decode(const std::string& path) {
    int width = 0;
    int height = 0;
    int components = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &components, 0);
    if (pixels == nullptr)
        throw std::runtime_error("stb_image: " + path + ": " + stbi_failure_reason());
    const unsigned result = sample(pixels, static_cast<std::size_t>(width) * height * components);
    stbi_image_free(pixels);
    return result;
}

unsigned ReadAndCopy::run(const std::string& path, int width, int height) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    file_.resize(static_cast<std::size_t>(size));
    const ssize_t count = ::pread(fd, file_.data(), file_.size(), 0);
    ::close(fd);
    if (count != size) throw std::runtime_error("cannot read " + path);
    frame_.resize(static_cast<std::size_t>(width) * height * 2);
    std::memcpy(frame_.data(), file_.data() + file_.size() - frame_.size(), frame_.size());
    return sample(frame_.data(), frame_.size());
}
