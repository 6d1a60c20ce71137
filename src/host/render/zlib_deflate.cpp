/*
 * Compresses bytes into a raw deflate stream and computes checksums, reaching zlib through the
 * function table that zlib() returns. A Piece keeps one z_stream from construction to destruction,
 * and both add() and end() feed it through deflate(), differing only in input and flush mode. zlib
 * may hold data back between calls, so a piece's output is complete only once end() has followed
 * its last add().
 */
#include "host/render/zlib_deflate.h"

#include <array>
#include <new>
#include <stdexcept>

#include "host/render/zlib_library.h"

namespace render::zlib_deflate {

// make_unique zeroes the z_stream, and its null allocator fields make zlib use its own defaults.
Piece::Piece() : z_(std::make_unique<z_stream>()) {
    // A raw deflate stream (no header, no checksum): pieces of one are joined.
    if (zlib().deflate_init(z_.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE,
                            ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) {
        throw std::bad_alloc();
    }
}

// Defined here because the header only declares z_stream, and the unique_ptr needs the whole type
// to delete it.
Piece::~Piece() {
    zlib().deflate_end(z_.get());
}

void Piece::add(std::span<const std::uint8_t> data, std::string& out) {
    deflate(data, Z_NO_FLUSH, out);
}

void Piece::end(bool last, std::string& out) {
    // No new input: the flush mode alone drives out what zlib still holds.
    deflate({}, last ? Z_FINISH : Z_SYNC_FLUSH, out);
}

void Piece::deflate(std::span<const std::uint8_t> data, int flush, std::string& out) {
    z_->next_in = const_cast<Bytef*>(data.data());
    z_->avail_in = static_cast<uInt>(data.size());
    // Through a small buffer, so that only what deflate writes is touched.
    do {
        std::array<char, 16 << 10> room;
        z_->next_out = reinterpret_cast<Bytef*>(room.data());
        z_->avail_out = static_cast<uInt>(room.size());
        const int status = zlib().deflate(z_.get(), flush);
        // Z_BUF_ERROR only means no progress was possible, as when the previous round exactly
        // filled the buffer and left nothing over.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            throw std::runtime_error("zlib could not compress a PNG file's rows");
        }
        // A full buffer may mean more is waiting, so the loop repeats: 40000 bytes of output take
        // rounds of 16384, 16384 and 7232.
        out.append(room.data(), room.size() - z_->avail_out);
    } while (z_->avail_out == 0);
}

std::uint32_t adler32(std::span<const std::uint8_t> data) {
    // The inner call, given null, returns the checksum's starting value, 1.
    return static_cast<std::uint32_t>(
        zlib().adler32(zlib().adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
}

std::uint32_t adler32_combine(std::uint32_t first, std::uint32_t second,
                              std::size_t second_length) {
    // The length is that of the data behind `second`, not `first`.
    return static_cast<std::uint32_t>(
        zlib().adler32_combine(first, second, static_cast<z_off_t>(second_length)));
}

std::uint32_t crc32(std::span<const std::uint8_t> data) {
    return static_cast<std::uint32_t>(
        zlib().crc32(zlib().crc32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
}

}  // namespace render::zlib_deflate
