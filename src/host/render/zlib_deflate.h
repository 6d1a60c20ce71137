#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct z_stream_s;  // zlib's z_stream

// The PNG encoder's deflate step and checksums through zlib, for the
// native build: the functions of stored_deflate.h, the data compressed.
namespace render::zlib_deflate {

// A piece of a raw deflate stream, its data given in parts and deflated
// fast, with run-length matching.
class Piece {
  public:
    Piece();  // throws std::bad_alloc
    ~Piece();
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    // `data` deflated onto `out`, as far as it can be yet.
    void add(std::span<const std::uint8_t> data, std::string& out);
    // The rest onto `out`, ending on a byte boundary (a sync flush), so that
    // pieces join; the `last` piece ends the stream.
    void end(bool last, std::string& out);

  private:
    void deflate(std::span<const std::uint8_t> data, int flush, std::string& out);

    std::unique_ptr<z_stream_s> z_;
};

std::uint32_t adler32(std::span<const std::uint8_t> data);
std::uint32_t adler32_combine(std::uint32_t first, std::uint32_t second, std::size_t second_length);
std::uint32_t crc32(std::span<const std::uint8_t> data);

}  // namespace render::zlib_deflate
