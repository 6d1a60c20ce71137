#include "host/render/checksums.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/render/avx2_loops.h"

namespace render {

namespace {

// The largest prime below 2^16, the modulus of both Adler-32 sums.
constexpr std::uint32_t adler_base = 65521;
// 16 bytes a step, each in a lane of its own (two vectors of 8 words),
// whose sums of bytes, and of the sums before each step, count in 16 bits
// for a round of 16 steps, then in 32 bits for 21 rounds, after which the
// sums are reduced: they would overflow 32 bits after 5,552 bytes.
constexpr std::size_t adler_step = 16;
constexpr std::size_t adler_round = 16 * adler_step;
constexpr std::size_t adler_run = 21 * adler_round;
static_assert(adler_run <= 5536 && adler_run % 32 == 0, "AVX2 sums whole steps of 32 bytes");

using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Words8 = std::uint16_t __attribute__((vector_size(16)));
using Words4 = std::uint16_t __attribute__((vector_size(8)));
using Lanes4 = std::uint32_t __attribute__((vector_size(16)));

// Eight bytes made words.
Words8 words_at(const std::uint8_t* p) {
    Bytes8 bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return __builtin_convertvector(bytes, Words8);
}
// The low and high halves of `words` made 32-bit lanes.
Lanes4 low_lanes(Words8 words) {
    return __builtin_convertvector(__builtin_shufflevector(words, words, 0, 1, 2, 3), Lanes4);
}
Lanes4 high_lanes(Words8 words) {
    return __builtin_convertvector(__builtin_shufflevector(words, words, 4, 5, 6, 7), Lanes4);
}

// CRC-32 with the reflected polynomial, a table for each of the eight
// bytes taken at a time: table k gives a byte's CRC followed by k zeros.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr CrcTables crc_tables = [] {
    CrcTables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320 ^ c >> 1 : c >> 1;
        tables[0][n] = c;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            const std::uint32_t c = tables[k - 1][n];
            tables[k][n] = c >> 8 ^ tables[0][c & 0xFF];
        }
    }
    return tables;
}();

std::uint32_t load_le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Adds the whole rounds of the `n` bytes at `p` to the sums `a` and `b`,
// unreduced; returns how many bytes it summed. Each of the 16 lanes sums
// its bytes of each step, and the sums before each step: a byte k of
// step g of G counts G - g times into the second sum for every 16 bytes
// after its step's start, less its place k.
std::size_t plain_sums(const std::uint8_t* p, std::size_t n, std::uint64_t& a, std::uint64_t& b) {
    const std::size_t rounds = n / adler_round;
    // Lanes 0-3, 4-7, 8-11 and 12-15.
    Lanes4 sums0{}, sums1{}, sums2{}, sums3{};
    Lanes4 earlier0{}, earlier1{}, earlier2{}, earlier3{};
    for (std::size_t r = 0; r < rounds; ++r) {
        Words8 low_sums{}, high_sums{}, low_earlier{}, high_earlier{};
        for (std::size_t s = 0; s < adler_round / adler_step; ++s, p += adler_step) {
            low_earlier += low_sums;
            high_earlier += high_sums;
            low_sums += words_at(p);
            high_sums += words_at(p + 8);
        }
        // Each sum before the round counts 16 times more.
        earlier0 += (sums0 << 4) + low_lanes(low_earlier);
        earlier1 += (sums1 << 4) + high_lanes(low_earlier);
        earlier2 += (sums2 << 4) + low_lanes(high_earlier);
        earlier3 += (sums3 << 4) + high_lanes(high_earlier);
        sums0 += low_lanes(low_sums);
        sums1 += high_lanes(low_sums);
        sums2 += low_lanes(high_sums);
        sums3 += high_lanes(high_sums);
    }
    const std::size_t summed = rounds * adler_round;
    b += a * summed;
    const Lanes4 sums[4] = {sums0, sums1, sums2, sums3};
    const Lanes4 earlier[4] = {earlier0, earlier1, earlier2, earlier3};
    for (std::size_t k = 0; k < adler_step; ++k) {
        const std::uint64_t sum = sums[k / 4][k % 4];
        a += sum;
        b += std::uint64_t{earlier[k / 4][k % 4]} * adler_step + sum * (adler_step - k);
    }
    return summed;
}

}  // namespace

std::uint32_t adler32(std::span<const std::uint8_t> data, Vectors vectors) {
    std::uint64_t a = 1;
    std::uint64_t b = 0;
    const std::uint8_t* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const std::size_t run = std::min(adler_run, left);
        const std::size_t summed =
            vectors == Vectors::avx2 ? adler32_avx2(p, run, a, b) : plain_sums(p, run, a, b);
        for (std::size_t i = summed; i < run; ++i) {
            a += p[i];
            b += a;
        }
        a %= adler_base;
        b %= adler_base;
        p += run;
        left -= run;
    }
    return static_cast<std::uint32_t>(b << 16 | a);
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
    const CrcTables& t = crc_tables;
    std::uint32_t c = 0xFFFFFFFF;
    const std::uint8_t* p = data.data();
    std::size_t left = data.size();
    for (; left >= 8; left -= 8, p += 8) {
        const std::uint32_t low = c ^ load_le32(p);
        const std::uint32_t high = load_le32(p + 4);
        c = t[7][low & 0xFF] ^ t[6][low >> 8 & 0xFF] ^ t[5][low >> 16 & 0xFF] ^ t[4][low >> 24] ^
            t[3][high & 0xFF] ^ t[2][high >> 8 & 0xFF] ^ t[1][high >> 16 & 0xFF] ^ t[0][high >> 24];
    }
    for (; left > 0; --left) c = t[0][(c ^ *p++) & 0xFF] ^ c >> 8;
    return c ^ 0xFFFFFFFF;
}

}  // namespace render
