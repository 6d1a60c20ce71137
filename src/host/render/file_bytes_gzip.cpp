/*
 * Reads a file through zlib up to a given size, with GzipFile holding the handle so that it is
 * closed on every way out.
 */
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/render/file_bytes.h"

namespace render {

namespace {

// A file read through zlib, which passes an uncompressed file through as it is.
class GzipFile {
  public:
    // When this throws, the destructor does not run, so gzclose never gets a null handle.
    explicit GzipFile(const std::string& path) : path_(path), file_(gzopen(path.c_str(), "rb")) {
        if (file_ == nullptr) {
            throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
        }
    }
    ~GzipFile() { gzclose(file_); }
    // A copy would close the same handle twice.
    GzipFile(const GzipFile&) = delete;
    GzipFile& operator=(const GzipFile&) = delete;

    std::vector<std::uint8_t> read(std::size_t most) {
        // The limit is on decompressed bytes, and the whole of it is allocated up front.
        std::vector<std::uint8_t> data(most);
        std::size_t size = 0;
        while (size < data.size()) {
            const int got =
                gzread(file_, data.data() + size, static_cast<unsigned>(data.size() - size));
            if (got < 0) {
                int code = 0;
                throw std::runtime_error("cannot read " + path_ + ": " + gzerror(file_, &code));
            }
            // Zero means the end of the data; the buffer is then cut to what was read.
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
