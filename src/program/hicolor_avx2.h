#pragma once

#include "crt/types.h"

// HiColor of a row in 256-bit AVX2 registers, sixteen pixels at a time: the
// display pass's fast path on processors that have them.

// Whether this processor has AVX2 (false on others than x86-64).
bool avx2_at_hand();

// Converts the whole steps of sixteen pixels of a row as HiColor_Row does,
// reading and writing nothing beyond them; returns how many pixels it did.
// Only where avx2_at_hand().
int avx2_row(const BYTE* pixels, WORD* colors, int count, int bytes);
