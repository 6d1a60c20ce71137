#pragma once

#include <cstddef>

#include "pc/hardware/types.h"

// The register record handed to a software interrupt: word registers, and
// the byte halves of AX..DX laid over them (low byte first, as on the 8086).
struct WORDREGS {
    WORD ax, bx, cx, dx, si, di, cflag, flags;
};

struct BYTEREGS {
    BYTE al, ah, bl, bh, cl, ch, dl, dh;
};

union REGS {
    WORDREGS x;
    BYTEREGS h;
};

static_assert(sizeof(REGS) == 16);
static_assert(offsetof(WORDREGS, bx) == offsetof(BYTEREGS, bl));
static_assert(offsetof(WORDREGS, cx) == offsetof(BYTEREGS, cl));
static_assert(offsetof(WORDREGS, dx) == offsetof(BYTEREGS, dl));
static_assert(offsetof(BYTEREGS, ah) == 1 && offsetof(BYTEREGS, dh) == 7);

// The zero flag in `flags`, as int 16h AH=01h reports "no key waiting".
inline constexpr WORD zero_flag = 0b0000'0000'0100'0000;
