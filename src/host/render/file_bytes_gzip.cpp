#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/render/file_bytes.h"
#include "host/render/zlib_library.h"

namespace render {

namespace {

constexpr std::size_t first_room = 16 << 10;

// A file read through zlib, which passes an uncompressed file through as it is.
class GzipFile {
  public:
    explicit GzipFile(const std::string& path)
        : path_(path), file_(zlib().gzopen(path.c_str(), "rb")) {
        if (file_ == nullptr) {
            throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
        }
    }
    ~GzipFile() { zlib().gzclose(file_); }
    GzipFile(const GzipFile&) = delete;
    GzipFile& operator=(const GzipFile&) = delete;

    std::vector<std::uint8_t> read(std::size_t most) {
        // Room grown as the file turns out larger: a font is some KiB, and
        // room for the most it may be would be a megabyte to zero and touch.
        std::vector<std::uint8_t> data(std::min(most, first_room));
        std::size_t size = 0;
        while (size < most) {
            if (size == data.size()) data.resize(std::min(most, data.size() * 2));
            const int got =
                zlib().gzread(file_, data.data() + size, static_cast<unsigned>(data.size() - size));
            if (got < 0) {
                int code = 0;
                throw std::runtime_error("cannot read " + path_ + ": " +
                                         zlib().gzerror(file_, &code));
            }
            if (got == 0) break;
            size += static_cast<std::size_t>(got);
        }
        data.resize(size);
        return data;
    }

  private:
    std::string path_;
    gzFile file_;
};

}  // namespace

std::vector<std::uint8_t> read_file_bytes(const std::string& path, std::size_t most) {
    return GzipFile(path).read(most);
}

}  // namespace render
