#include "host/terminal/deflate_piece.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace host {

namespace {

// zlib's decompression state, released however the reading ends.
class Inflater {
  public:
    explicit Inflater(const std::string& in) {
        if (inflateInit2(&z_, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z_.avail_in = static_cast<uInt>(in.size());
    }
    ~Inflater() { inflateEnd(&z_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Decodes up to the end of the next block, or as far as the discarded
    // data's room goes; whether the stream has ended.
    bool to_block_end() {
        z_.next_out = discard_.data();
        z_.avail_out = static_cast<uInt>(discard_.size());
        const int status = inflate(&z_, Z_BLOCK);
        if (status != Z_OK && status != Z_STREAM_END) {
            throw std::runtime_error("not a whole deflate stream");
        }
        return status == Z_STREAM_END;
    }
    // Whether the decoding stopped just after a block's end.
    bool at_block_end() const { return (z_.data_type & 128) != 0; }
    // Whether the block it is in, or has just ended, is the last.
    bool in_last_block() const { return (z_.data_type & 64) != 0; }
    // The bit the decoding stopped at, counted from the stream's first.
    std::size_t bit() const { return z_.total_in * 8 - (z_.data_type & 7); }
    bool all_read() const { return z_.avail_in == 0; }

  private:
    z_stream z_{};
    std::array<Bytef, 1 << 15> discard_;  // the data: only the blocks' bounds matter
};

}  // namespace

void make_joinable(std::string& stream) {
    // zlib stops at each block's end: the last block starts where the one
    // before it ended, or at the stream's start.
    Inflater inflater(stream);
    std::size_t last_block = 0;
    for (;;) {
        const bool ended = inflater.to_block_end();
        if (ended || (inflater.at_block_end() && inflater.in_last_block())) break;
        if (inflater.at_block_end()) last_block = inflater.bit();
    }
    if (!inflater.all_read()) throw std::runtime_error("bytes after a deflate stream's end");
    // A block's first bit marks it the last.
    stream[last_block / 8] = static_cast<char>(stream[last_block / 8] & ~(1u << (last_block % 8)));
    // An empty stored block: three bits of 0 (not the last, stored), as many
    // more to the byte's end, then its length, 0, and that length's
    // complement. The stream's last byte is padded with 0 after its end.
    const std::size_t end = inflater.bit() % 8;
    if (end == 0 || end > 5) stream += '\0';
    stream += std::string("\0\0\xFF\xFF", 4);
}

}  // namespace host
