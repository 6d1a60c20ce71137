#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/render/avx2_loops.h"

// The checksums of a PNG file: Adler-32, which ends its zlib stream, and
// CRC-32, which ends each chunk.
namespace render {

// The Adler-32 checksum of `data`, summed in `vectors`.
std::uint32_t adler32(std::span<const std::uint8_t> data, Vectors vectors = best_vectors());

// The Adler-32 of two pieces of data joined, from their checksums and the
// second piece's length.
std::uint32_t adler32_combine(std::uint32_t first, std::uint32_t second, std::size_t second_length);

// The CRC-32 of `data` (PNG's, gzip's and zlib's).
std::uint32_t crc32(std::span<const std::uint8_t> data);

}  // namespace render
