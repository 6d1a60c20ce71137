#include "program/hicolor_avx2.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "crt/processor.h"

#define AVX2 __attribute__((target("avx2")))

namespace {

constexpr int step = 16;

AVX2 __m256i load(const BYTE* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

AVX2 __m256i load_2x16(const BYTE* low, const BYTE* high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Eight 3-byte pixels, each into a 32-bit lane of its own: four from
// byte `low` of the row on, four from byte `high` on. Each half loads 16
// bytes from 4 bytes before its pixels when `late`, so that a load at the
// end of the row reads nothing past it.
template <bool late>
AVX2 __m256i spread_3(const BYTE* low, const BYTE* high) {
    constexpr char f = late ? 4 : 0;
    const __m256i order =
        _mm256_setr_epi8(f, f + 1, f + 2, -1, f + 3, f + 4, f + 5, -1, f + 6, f + 7, f + 8, -1,
                         f + 9, f + 10, f + 11, -1, f, f + 1, f + 2, -1, f + 3, f + 4, f + 5, -1,
                         f + 6, f + 7, f + 8, -1, f + 9, f + 10, f + 11, -1);
    return _mm256_shuffle_epi8(load_2x16(low - f, high - f), order);
}

// HiColor of eight lanes of blue, green, red in their low three bytes; the
// fourth byte is multiplied by 0. Two multiply-adds place the 5-bit values
// where three shifts, masks and ors would.
AVX2 __m256i hicolor_lanes(__m256i v) {
    const __m256i fives = _mm256_and_si256(_mm256_srli_epi16(v, 3), _mm256_set1_epi8(0x1F));
    // Words of blue + green << 5, and red.
    const __m256i words = _mm256_maddubs_epi16(fives, _mm256_set1_epi32(0x00'01'20'01));
    return _mm256_madd_epi16(words, _mm256_set1_epi32(1 << 10 << 16 | 1));
}

// The low words of sixteen lanes: the pack works within each half of the
// register, so `a` holds the first and third quarter of the pixels.
AVX2 __m256i low_words(__m256i a, __m256i b) {
    return _mm256_packus_epi32(a, b);
}

// The same, from lanes in order: the permute puts the quarters back.
AVX2 __m256i low_words_in_order(__m256i a, __m256i b) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0b11'01'10'00);
}

AVX2 void store(WORD* at, __m256i words) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), words);
}

// One loop for each pixel size, so that the size is not tested per step.
AVX2 int row_2(const BYTE* pixels, WORD* colors, int count) {
    int i = 0;
    for (; i + step <= count; i += step, pixels += step * 2, colors += step) {
        store(colors, _mm256_and_si256(load(pixels), _mm256_set1_epi16(0x7FFF)));
    }
    return i;
}

AVX2 int row_3(const BYTE* pixels, WORD* colors, int count) {
    int i = 0;
    for (; i + step <= count; i += step, pixels += step * 3, colors += step) {
        store(colors, low_words(hicolor_lanes(spread_3<false>(pixels, pixels + 24)),
                                hicolor_lanes(spread_3<true>(pixels + 12, pixels + 36))));
    }
    return i;
}

AVX2 int row_4(const BYTE* pixels, WORD* colors, int count) {
    int i = 0;
    for (; i + step <= count; i += step, pixels += step * 4, colors += step) {
        store(colors,
              low_words_in_order(hicolor_lanes(load(pixels)), hicolor_lanes(load(pixels + 32))));
    }
    return i;
}

}  // namespace

bool avx2_at_hand() {
    return crt::has_avx2();
}

int avx2_row(const BYTE* pixels, WORD* colors, int count, int bytes) {
    switch (bytes) {
        case 2:
            return row_2(pixels, colors, count);
        case 3:
            return row_3(pixels, colors, count);
        default:
            return row_4(pixels, colors, count);
    }
}

#else

bool avx2_at_hand() {
    return false;
}

int avx2_row(const BYTE*, WORD*, int, int) {
    return 0;
}

#endif
