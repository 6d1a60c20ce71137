#include "program/hicolor_row.h"

#include <cstdint>
#include <cstring>

#include "program/hicolor_avx2.h"
#include "program/plothi.h"

int Row_Vector_Bits = 128;

namespace {

// Eight pixels of the row at a time in 128-bit vector registers, where no
// wider ones are at hand: plain code the compiler builds for any processor.
typedef BYTE Bytes16 __attribute__((vector_size(16)));
typedef std::uint32_t Lanes4 __attribute__((vector_size(16)));
typedef WORD Words8 __attribute__((vector_size(16)));
constexpr int step = 8;

// HiColor of four pixels with blue, green, red in the low three bytes of a
// lane; the fourth byte is never looked at.
inline Lanes4 hicolor_lanes(Lanes4 v) {
    return (v >> 9 & 0b0111'1100'0000'0000) | (v >> 6 & 0b0000'0011'1110'0000) |
           (v >> 3 & 0b0000'0000'0001'1111);
}

// The low words of eight lanes, in order.
inline Words8 low_words(Lanes4 a, Lanes4 b) {
    return __builtin_shufflevector((Words8)a, (Words8)b, 0, 2, 4, 6, 8, 10, 12, 14);
}

template <typename Vector>
inline Vector load(const BYTE* at) {
    Vector v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Four 3-byte pixels from byte f of 16 bytes on, each into a lane of its own.
template <int f>
inline Lanes4 spread_3(Bytes16 b) {
    return (Lanes4)__builtin_shufflevector(b, b, f, f + 1, f + 2, f + 2, f + 3, f + 4, f + 5, f + 5,
                                           f + 6, f + 7, f + 8, f + 8, f + 9, f + 10, f + 11,
                                           f + 11);
}

// The whole steps of a row, one loop for each pixel size; the second half
// of a 3-byte step is loaded from its byte 8, so that nothing past the
// step is read. Returns how many pixels it did.
template <int bytes>
int vector_row(const BYTE* pixels, WORD* colors, int count) {
    int i = 0;
    for (; i + step <= count; i += step, pixels += step * bytes, colors += step) {
        Words8 words;
        if constexpr (bytes == 2) {
            words = load<Words8>(pixels) & 0x7FFF;
        } else if constexpr (bytes == 3) {
            words = low_words(hicolor_lanes(spread_3<0>(load<Bytes16>(pixels))),
                              hicolor_lanes(spread_3<4>(load<Bytes16>(pixels + 8))));
        } else {
            words = low_words(hicolor_lanes(load<Lanes4>(pixels)),
                              hicolor_lanes(load<Lanes4>(pixels + 16)));
        }
        std::memcpy(colors, &words, sizeof words);
    }
    return i;
}

// One pixel as the file holds it, by the plain rule.
WORD file_color(const BYTE* p, int bytes) {
    return bytes == 2 ? (p[0] | p[1] << 8) & 0x7FFF : HiColor(p[2], p[1], p[0]);
}

}  // namespace

void HiColor_Row(const BYTE* pixels, WORD* colors, int count, int bytes) {
    int done;
    if (Row_Vector_Bits == 256) {
        done = avx2_row(pixels, colors, count, bytes);
    } else if (bytes == 2) {
        done = vector_row<2>(pixels, colors, count);
    } else if (bytes == 3) {
        done = vector_row<3>(pixels, colors, count);
    } else {
        done = vector_row<4>(pixels, colors, count);
    }
    // The few pixels after the last whole step.
    for (; done < count; ++done) colors[done] = file_color(pixels + done * bytes, bytes);
}
