#include "host/render/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "host/render/gunzip.h"

namespace render {

namespace {

constexpr std::size_t first_room = 16 << 10;

// At most `most` bytes of the file at `path`, as they are.
std::vector<std::uint8_t> read_bytes(const std::string& path, std::size_t most) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rbe"),
                                                               std::fclose);
    if (!file) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    // Room grown as the file turns out larger: a font is some KiB, and
    // room for the most it may be would be a megabyte to zero and touch.
    std::vector<std::uint8_t> data(std::min(most, first_room));
    std::size_t size = 0;
    while (size < most) {
        if (size == data.size()) data.resize(std::min(most, data.size() * 2));
        const std::size_t got = std::fread(data.data() + size, 1, data.size() - size, file.get());
        size += got;
        if (got == 0) break;
    }
    if (std::ferror(file.get())) {
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    }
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
