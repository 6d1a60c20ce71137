#include "host/render/avx2_loops.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <bit>

#include "crt/processor.h"

#define AVX2 __attribute__((target("avx2")))

namespace render {

namespace {

constexpr std::size_t step = 32;

// The sum of the eight 32-bit lanes of `v`.
AVX2 std::uint64_t lane_sum(__m256i v) {
    const __m128i half = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    const __m128i quarter = _mm_add_epi32(half, _mm_unpackhi_epi64(half, half));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(quarter)) +
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_extract_epi32(quarter, 1)));
}

}  // namespace

bool avx2_at_hand() {
    return crt::has_avx2();
}

// A byte k of step g of G counts into the second sum 32 (G - 1 - g) times
// for the steps after its own, plus 32 - k for its own: the first part is
// 32 times the sum of the first sums before each step, the second a
// multiply-add of each step's bytes by 32 down to 1.
AVX2 std::size_t adler32_avx2(const std::uint8_t* p, std::size_t n, std::uint64_t& a,
                              std::uint64_t& b) {
    const std::size_t steps = n / step;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weights =
        _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                         13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1);
    __m256i sums = zero;     // of bytes, in the low half of each 64-bit lane
    __m256i earlier = zero;  // of sums before each step
    __m256i weighted = zero;
    for (std::size_t s = 0; s < steps; ++s, p += step) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        earlier = _mm256_add_epi32(earlier, sums);
        sums = _mm256_add_epi32(sums, _mm256_sad_epu8(bytes, zero));
        weighted = _mm256_add_epi32(weighted,
                                    _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
    }
    b += a * steps * step + step * lane_sum(earlier) + lane_sum(weighted);
    a += lane_sum(sums);
    return steps * step;
}

AVX2 std::size_t run_end_avx2(const std::uint8_t* p, std::size_t at, std::size_t n, std::size_t d) {
    for (; at + step <= n; at += step) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at - d));
        const auto equal =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, before)));
        if (equal != 0xFFFFFFFF) return at + std::countr_zero(~equal);
    }
    return at;
}

}  // namespace render

#else

namespace render {

bool avx2_at_hand() {
    return false;
}

std::size_t adler32_avx2(const std::uint8_t*, std::size_t, std::uint64_t&, std::uint64_t&) {
    return 0;
}

std::size_t run_end_avx2(const std::uint8_t*, std::size_t at, std::size_t, std::size_t) {
    return at;
}

}  // namespace render

#endif
