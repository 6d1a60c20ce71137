#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// The bytes of the file at `path`, at most `most` of them, decompressed
// when the file is gzip-compressed; throws std::runtime_error naming the
// file when it cannot be read.
std::vector<std::uint8_t> read_file_bytes(const std::string& path, std::size_t most);

}  // namespace render
