#pragma once

#include "crt/types.h"

// HiColor of a row of pixels as a file holds them, in the widest vector
// registers at hand: the display pass's conversion, kept apart from the
// BIOS calls of plothi.

// The vector registers HiColor_Row converts in: 256 bits where the processor
// has AVX2, else 128; set as the program loads, and by tests to cover both.
extern int Row_Vector_Bits;

// HiColor for a row of `count` pixels as a file holds them, `bytes` each
// (2: 5:5:5 already, the attribute bit dropped; 3: blue, green, red; 4: and
// alpha, not shown). Reads and writes exactly the row: the whole steps of
// the vector registers first, the few pixels after them one at a time.
void HiColor_Row(const BYTE* pixels, WORD* colors, int count, int bytes);
