/*
 * Reads a file's bytes as they are, up to a given size, with no decompression.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "host/render/file_bytes.h"

namespace render {

std::vector<std::uint8_t> read_file_bytes(const std::string& path, std::size_t most) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    if (!file) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    std::vector<std::uint8_t> data(most);
    // The buffer starts at the full limit and shrinks to the count fread returns.
    data.resize(std::fread(data.data(), 1, data.size(), file.get()));
    // A short count may be the end of the file or a failure; only ferror tells them apart.
    if (std::ferror(file.get())) {
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    }
    return data;
}

}  // namespace render
