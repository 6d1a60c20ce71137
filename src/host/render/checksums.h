#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The checksums of a PNG file: Adler-32, which ends its zlib stream, and
// CRC-32, which ends each chunk.
namespace render {

// Which vector registers Adler-32 is summed in: AVX2's where the processor
// has them, else plain ones of 128 bits (as the compiler makes them for
// any processor). Both give the same sums.
enum class Vectors { plain, avx2 };
Vectors best_vectors();

// The Adler-32 checksum of `data`.
std::uint32_t adler32(std::span<const std::uint8_t> data, Vectors vectors = best_vectors());

// The Adler-32 of two pieces of data joined, from their checksums and the
// second piece's length.
std::uint32_t adler32_combine(std::uint32_t first, std::uint32_t second, std::size_t second_length);

// The CRC-32 of `data` (PNG's, gzip's and zlib's).
std::uint32_t crc32(std::span<const std::uint8_t> data);

}  // namespace render
