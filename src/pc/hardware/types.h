#pragma once

// The machine's integer types, as a 16-bit DOS compiler names them.
using BYTE = unsigned char;
using WORD = unsigned short;

static_assert(sizeof(BYTE) == 1 && sizeof(WORD) == 2);
