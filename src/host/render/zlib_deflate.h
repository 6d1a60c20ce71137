#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The PNG encoder's deflate step and checksums through zlib, for the
// native build: the functions of stored_deflate.h, the data compressed.
namespace render::zlib_deflate {

// `data` deflated fast, with run-length matching, as a piece of a raw
// deflate stream that ends on a byte boundary (a sync flush), so that
// pieces join; the `last` piece ends the stream.
std::string compress(std::span<const std::uint8_t> data, bool last);

std::uint32_t adler32(std::span<const std::uint8_t> data);
std::uint32_t adler32_combine(std::uint32_t first, std::uint32_t second, std::size_t second_length);
std::uint32_t crc32(std::span<const std::uint8_t> data);

}  // namespace render::zlib_deflate
