#include "host/render/font_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace render {

namespace {

// Console fonts are a few KB; anything far bigger is not one.
constexpr std::size_t max_font_bytes = 1 << 20;

// A file read through zlib, which passes an uncompressed file through as it is.
class GzipFile {
  public:
    explicit GzipFile(const std::string& path) : path_(path), file_(gzopen(path.c_str(), "rb")) {
        if (file_ == nullptr) {
            throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
        }
    }
    ~GzipFile() { gzclose(file_); }
    GzipFile(const GzipFile&) = delete;
    GzipFile& operator=(const GzipFile&) = delete;

    std::vector<std::uint8_t> read_all() {
        std::vector<std::uint8_t> data(max_font_bytes + 1);
        std::size_t size = 0;
        while (size < data.size()) {
            const int got =
                gzread(file_, data.data() + size, static_cast<unsigned>(data.size() - size));
            if (got < 0) {
                int code = 0;
                throw std::runtime_error("cannot read " + path_ + ": " + gzerror(file_, &code));
            }
            if (got == 0) break;
            size += static_cast<std::size_t>(got);
        }
        if (size > max_font_bytes)
            throw std::runtime_error(path_ + " is too big for a console font");
        data.resize(size);
        return data;
    }

  private:
    std::string path_;
    gzFile file_;
};

}  // namespace

Font load_font(const std::string& path) {
    const std::vector<std::uint8_t> data = GzipFile(path).read_all();
    try {
        return parse_psf(data);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
}

Font load_first_font(std::span<const std::string> paths) {
    std::string reasons;
    for (const std::string& path : paths) {
        try {
            return load_font(path);
        } catch (const std::runtime_error& error) {
            reasons += (reasons.empty() ? "" : "; ") + std::string(error.what());
        }
    }
    throw std::runtime_error("no usable 8x16 console font (" + reasons +
                             "); apt-get install console-data");
}

}  // namespace render
