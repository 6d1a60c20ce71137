#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// The bytes of the file at `path`, at most `most` of them; throws
// std::runtime_error naming the file when it cannot be read. CMake builds
// one of two readers: natively zlib's (file_bytes_gzip.cpp), which
// decompresses a gzip-compressed file and passes any other through; in the
// web build, which has no zlib, a plain read (file_bytes_plain.cpp).
std::vector<std::uint8_t> read_file_bytes(const std::string& path, std::size_t most);

}  // namespace render
