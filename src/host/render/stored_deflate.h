#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The PNG encoder's deflate step and checksums without zlib, for the web
// build, which has none: the data kept as it is in stored deflate blocks,
// the checksums computed here. zlib_deflate.h has the same functions
// through zlib; CMake chooses which the encoder uses.
namespace render::stored_deflate {

// `data` as a piece of a raw deflate stream (no header, no checksum): it
// ends on a byte boundary, so pieces joined in order make the stream of
// their data joined; the `last` piece ends the stream.
std::string compress(std::span<const std::uint8_t> data, bool last);

// Such a piece, its data given in parts, as zlib_deflate::Piece makes one.
class Piece {
  public:
    // `data` onto `out`, in blocks of its own.
    void add(std::span<const std::uint8_t> data, std::string& out) {
        if (!data.empty()) out += compress(data, false);
    }
    // An empty last block onto `out` when `last`, which ends the stream.
    void end(bool last, std::string& out) {
        if (last) out += compress({}, true);
    }
};

// The Adler-32 checksum of `data`, as a zlib stream ends with it.
std::uint32_t adler32(std::span<const std::uint8_t> data);

// The Adler-32 of two pieces of data joined, from their checksums and the
// second piece's length.
std::uint32_t adler32_combine(std::uint32_t first, std::uint32_t second, std::size_t second_length);

// The CRC-32 of `data`, as a PNG chunk ends with it.
std::uint32_t crc32(std::span<const std::uint8_t> data);

}  // namespace render::stored_deflate
