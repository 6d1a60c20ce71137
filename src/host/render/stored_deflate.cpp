#include "host/render/stored_deflate.h"

#include <algorithm>
#include <array>

namespace render::stored_deflate {

namespace {

// A stored block holds at most 65,535 bytes, after a byte with the final
// flag and the block type 00 (stored), then its length and the length's
// complement, both 16 bits, low byte first.
constexpr std::size_t most_per_block = 0xFFFF;
constexpr char final_flag = 1;

void append_u16(std::string& out, std::size_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

// The largest prime below 2^16, the modulus of both Adler-32 sums.
constexpr std::uint32_t adler_base = 65521;
// The most bytes that can be summed before the second sum, reduced before
// them, could overflow 32 bits: 255 n (n + 1) / 2 + (n + 1) (base - 1) < 2^32.
constexpr std::size_t adler_run = 5552;

// CRC-32 with the reflected polynomial of PNG (and gzip, and zlib's crc32).
constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < table.size(); ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320 ^ c >> 1 : c >> 1;
        table[n] = c;
    }
    return table;
}();

}  // namespace

std::string compress(std::span<const std::uint8_t> data, bool last) {
    std::string out;
    out.reserve(data.size() + (data.size() / most_per_block + 1) * 5);
    std::size_t at = 0;
    // Empty data still makes a block: an empty last one ends the stream.
    do {
        const std::size_t length = std::min(most_per_block, data.size() - at);
        out += last && at + length == data.size() ? final_flag : '\0';
        append_u16(out, length);
        append_u16(out, ~length & 0xFFFF);
        out.append(reinterpret_cast<const char*>(data.data() + at), length);
        at += length;
    } while (at < data.size());
    return out;
}

std::uint32_t adler32(std::span<const std::uint8_t> data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::size_t at = 0; at < data.size(); at += adler_run) {
        const std::size_t end = std::min(data.size(), at + adler_run);
        for (std::size_t i = at; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= adler_base;
        b %= adler_base;
    }
    return b << 16 | a;
}

// Summing the second piece from the first one's sum a1 instead of 1 adds
// a1 - 1 to its first sum, and to each of the n terms of its second.
std::uint32_t adler32_combine(std::uint32_t first, std::uint32_t second,
                              std::size_t second_length) {
    const std::uint64_t a1 = first & 0xFFFF;
    const std::uint64_t b1 = first >> 16;
    const std::uint64_t a2 = second & 0xFFFF;
    const std::uint64_t b2 = second >> 16;
    const std::uint64_t n = second_length % adler_base;
    const std::uint64_t a = (a1 + a2 + adler_base - 1) % adler_base;
    const std::uint64_t b = (b1 + b2 + n * (a1 + adler_base - 1)) % adler_base;
    return static_cast<std::uint32_t>(b << 16 | a);
}

std::uint32_t crc32(std::span<const std::uint8_t> data) {
    std::uint32_t c = 0xFFFFFFFF;
    for (const std::uint8_t byte : data) c = crc_table[(c ^ byte) & 0xFF] ^ c >> 8;
    return c ^ 0xFFFFFFFF;
}

}  // namespace render::stored_deflate
