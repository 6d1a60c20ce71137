#include "host/render/zlib_deflate.h"

#include <zlib.h>

#include <memory>
#include <new>
#include <stdexcept>

namespace render::zlib_deflate {

namespace {

// zlib's compression state, released however the compression ends.
class Deflater {
  public:
    // A raw deflate stream (no header, no checksum): pieces of one are joined.
    Deflater() {
        if (deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // All of `in`, deflated and ended with `flush`.
    std::string deflate(std::span<const std::uint8_t> in, int flush) {
        // The bound is for a finished stream; a sync flush adds an empty block.
        // Room for it left as it is, not zeroed: only what deflate writes of
        // it is touched, a fraction where the rows compress.
        const std::size_t room = deflateBound(&z_, in.size()) + 16;
        const std::unique_ptr<char[]> out(new char[room]);
        z_.next_in = const_cast<Bytef*>(in.data());
        z_.avail_in = static_cast<uInt>(in.size());
        z_.next_out = reinterpret_cast<Bytef*>(out.get());
        z_.avail_out = static_cast<uInt>(room);
        const int status = ::deflate(&z_, flush);
        if ((status != Z_OK && status != Z_STREAM_END) || z_.avail_in != 0) {
            throw std::runtime_error("zlib could not compress a PNG file's rows");
        }
        return std::string(out.get(), room - z_.avail_out);
    }

  private:
    z_stream z_{};
};

}  // namespace

std::string compress(std::span<const std::uint8_t> data, bool last) {
    return Deflater().deflate(data, last ? Z_FINISH : Z_SYNC_FLUSH);
}

std::uint32_t adler32(std::span<const std::uint8_t> data) {
    return static_cast<std::uint32_t>(
        ::adler32(::adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
}

std::uint32_t adler32_combine(std::uint32_t first, std::uint32_t second,
                              std::size_t second_length) {
    return static_cast<std::uint32_t>(
        ::adler32_combine(first, second, static_cast<z_off_t>(second_length)));
}

std::uint32_t crc32(std::span<const std::uint8_t> data) {
    return static_cast<std::uint32_t>(
        ::crc32(::crc32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
}

}  // namespace render::zlib_deflate
