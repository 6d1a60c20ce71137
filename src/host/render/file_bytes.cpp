#include "host/render/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/render/gunzip.h"

namespace render {

namespace {

constexpr std::size_t first_room = 16 << 10;

// At most `most` bytes of the file at `path`, as they are.
std::vector<std::uint8_t> read_bytes(const std::string& path, std::size_t most) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    // Room grown as the file turns out larger: a font is some KiB, and
    // room for the most it may be would be a megabyte to zero and touch.
    std::vector<std::uint8_t> data(std::min(most, first_room));
    std::size_t size = 0;
    while (size < most) {
        if (size == data.size()) data.resize(std::min(most, data.size() * 2));
        const ssize_t got = read(fd, data.data() + size, data.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            close(fd);
            throw std::runtime_error("cannot read " + path + ": " + std::strerror(error));
        }
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    close(fd);
    data.resize(size);
    return data;
}

}  // namespace

std::vector<std::uint8_t> read_file_bytes(const std::string& path, std::size_t most) {
    std::vector<std::uint8_t> data = read_bytes(path, most);
    if (!is_gzip(data)) return data;
    try {
        return gunzip(data, most);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("cannot read " + path + ": " + error.what());
    }
}

}  // namespace render
