#include "program/plothi.h"

#include <cstring>

#include "crt/dos.h"
#include "crt/stdio.h"
#include "crt/stdlib.h"

std::uint32_t XMAX;
std::uint32_t YMAX;
BYTE Bytes_Per_Pixel;
WORD CUR_PAGE;
std::uint32_t Bytes_Per_Line;
crt::FarPointer Vid_Window{nullptr};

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

// Eight pixels of the row at a time, in vector registers: the same code
// built for the processor's vector units at hand, chosen as the program loads.
typedef BYTE Bytes16 __attribute__((vector_size(16)));
typedef std::uint32_t Lanes4 __attribute__((vector_size(16)));
typedef WORD Words8 __attribute__((vector_size(16)));
#if defined(__x86_64__)
#define ROW_CODE __attribute__((target_clones("default", "ssse3", "avx2")))
#else
#define ROW_CODE
#endif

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

// Four 3-byte pixels from 16 bytes, each into a lane of its own.
inline Lanes4 spread_3(Bytes16 b) {
    return (Lanes4)__builtin_shufflevector(b, b, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12);
}

// Copies the pixels of one bank's part of a row through the window.
void write_span(std::uint32_t address, const WORD* colors, std::uint32_t bytes) {
    const WORD page = static_cast<WORD>(address >> 16);
    if (page != CUR_PAGE) {
        CUR_PAGE = page;
        Set_Page(page);
    }
    // The PC stores a WORD low byte first, as the window expects it.
    std::memcpy(&Vid_Window[static_cast<WORD>(address & 0xFFFF)], colors, bytes);
}

ROW_CODE void hicolor_row(const BYTE* pixels, WORD* colors, int count, int bytes) {
    for (int i = 0; i < count; i += row_step, pixels += row_step * bytes, colors += row_step) {
        Words8 words;
        switch (bytes) {
            case 2:
                words = load<Words8>(pixels) & 0x7FFF;
                break;
            case 3:
                words = low_words(hicolor_lanes(spread_3(load<Bytes16>(pixels))),
                                  hicolor_lanes(spread_3(load<Bytes16>(pixels + 12))));
                break;
            default:
                words = low_words(hicolor_lanes(load<Lanes4>(pixels)),
                                  hicolor_lanes(load<Lanes4>(pixels + 16)));
                break;
        }
        std::memcpy(colors, &words, sizeof words);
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
    hicolor_row(pixels, colors, count, bytes);
}

void plot_row(WORD x, WORD y, const WORD* colors, WORD count, int backwards) {
    if (count == 0) return;
    const std::uint32_t start = y * Bytes_Per_Line + static_cast<WORD>(x * Bytes_Per_Pixel);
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
