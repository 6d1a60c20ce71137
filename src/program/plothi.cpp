#include "program/plothi.h"

#include <algorithm>
#include <cstring>

#include "crt/dos.h"
#include "crt/stdio.h"
#include "crt/stdlib.h"
#include "program/hicolor_avx2.h"
#include "program/hicolor_row.h"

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
