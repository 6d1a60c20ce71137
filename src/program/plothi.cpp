#include "program/plothi.h"

#include <algorithm>
#include <cstring>

#include "crt/dos.h"
#include "crt/stdio.h"
#include "crt/stdlib.h"
#include "program/hicolor_avx2.h"

std::uint32_t XMAX;
std::uint32_t YMAX;
BYTE Bytes_Per_Pixel;
WORD CUR_PAGE;
std::uint32_t Bytes_Per_Line;
crt::FarPointer Vid_Window{nullptr};
int Row_Vector_Bits = 128;

namespace {

struct ModeInfo {
    WORD mode;
    WORD width;
    WORD height;
    BYTE bytes_per_pixel;
};

// 70h and 71h are no VBE numbers; some older adapters used them for these
// sizes, so they are kept and handed to the BIOS as they are.
constexpr ModeInfo modes[] = {
    {0x70, 640, 480, 2},  {0x71, 800, 600, 2},  {0x100, 640, 400, 1}, {0x101, 640, 480, 1},
    {0x103, 800, 600, 1}, {0x110, 640, 480, 2}, {0x113, 800, 600, 2},
};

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

void select_bank(WORD page) {
    if (page != CUR_PAGE) {
        CUR_PAGE = page;
        Set_Page(page);
    }
}

// Copies the pixels of one bank's part of a row through the window.
void write_span(std::uint32_t address, const WORD* colors, std::uint32_t bytes) {
    select_bank(static_cast<WORD>(address >> 16));
    // The PC stores a WORD low byte first, as the window expects it.
    std::memcpy(&Vid_Window[static_cast<WORD>(address & 0xFFFF)], colors, bytes);
}

// Writes `count` pixels from video memory address `start` on, as plot would
// one after the other: left to right, or right to left when `backwards`, so
// that the bank switches come in the same order.
void plot_row(std::uint32_t start, const WORD* colors, WORD count, int backwards) {
    const std::uint32_t bytes = count * 2u;
    // A row is far shorter than a bank, so it lies in one bank or straddles
    // one boundary.
    const std::uint32_t boundary = (start + bytes - 1) & 0xFFFF'0000u;
    if (boundary <= start) {
        write_span(start, colors, bytes);
        return;
    }
    const std::uint32_t low = boundary - start;
    const WORD* high_colors = colors + low / 2;
    if (backwards) {
        write_span(boundary, high_colors, bytes - low);
        write_span(start, colors, low);
    } else {
        write_span(start, colors, low);
        write_span(boundary, high_colors, bytes - low);
    }
}

}  // namespace

void plothi_startup() {
    XMAX = 0;
    YMAX = 0;
    Bytes_Per_Pixel = 0;
    CUR_PAGE = 0;
    Bytes_Per_Line = 0;
    Vid_Window = crt::video_window();
    Row_Vector_Bits = avx2_at_hand() ? 256 : 128;
}

void End_Vid() {
    REGS regs;
    regs.h.ah = 0x00;  // set video mode
    regs.h.al = 0x03;  // 80x25 colour text
    crt::int86(0x10, &regs, &regs);
}

void curoff() {
    REGS regs;
    regs.h.ah = 0x01;  // set cursor shape
    regs.h.ch = 0x20;  // bit 5: no cursor
    crt::int86(0x10, &regs, &regs);
}

void curon() {
    REGS regs;
    regs.h.ah = 0x01;
    regs.h.ch = 0x0C;  // underline, scan lines 12 to 13
    regs.h.cl = 0x0D;
    crt::int86(0x10, &regs, &regs);
}

void Set_Vid(WORD g_mode) {
    const ModeInfo* found = nullptr;
    for (const ModeInfo& m : modes) {
        if (m.mode == g_mode) found = &m;
    }
    if (found == nullptr) {
        crt::printf("\n This mode is not supported.\n");
        crt::exit(1);
    }
    XMAX = found->width;
    YMAX = found->height;
    Bytes_Per_Pixel = found->bytes_per_pixel;
    Bytes_Per_Line = XMAX * Bytes_Per_Pixel;

    REGS regs;
    regs.h.ah = 0x4F;  // VBE
    regs.h.al = 0x02;  // set SuperVGA video mode
    regs.x.bx = g_mode;
    crt::int86(0x10, &regs, &regs);
    if (regs.h.ah != 0) {
        crt::printf("This Video Mode is not supported.\n");
        crt::exit(1);
    }
    // The mode set mapped bank 0: say so, or a picture drawn from the bottom
    // after one that ended in a high bank would land in the wrong banks.
    CUR_PAGE = 0;
}

WORD Set_Page(WORD page) {
    REGS regs;
    regs.h.ah = 0x4F;  // VBE
    regs.h.al = 0x05;  // video memory window control
    regs.h.bh = 0x00;  // set the position
    regs.h.bl = 0x00;  // of window A
    regs.x.dx = page;
    return static_cast<WORD>(crt::int86(0x10, &regs, &regs));
}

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

void plot_file_row(WORD x, WORD y, const BYTE* pixels, WORD count, int bytes, int backwards) {
    if (count == 0) return;
    const std::uint32_t start = y * Bytes_Per_Line + static_cast<WORD>(x * Bytes_Per_Pixel);
    const WORD page = static_cast<WORD>(start >> 16);
    if (!backwards && (start + count * 2u - 1) >> 16 == page) {
        // Most rows lie in one bank: converted straight into the window.
        select_bank(page);
        HiColor_Row(pixels, reinterpret_cast<WORD*>(&Vid_Window[static_cast<WORD>(start)]), count,
                    bytes);
        return;
    }
    WORD colors[MAX_ROW_PIXELS];
    HiColor_Row(pixels, colors, count, bytes);
    if (backwards) std::reverse(colors, colors + count);
    plot_row(start, colors, count, backwards);
}
