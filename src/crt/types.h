#pragma once

// The integer types a 16-bit DOS compiler's headers give a program, BYTE
// and WORD: the machine's own, so that what the program writes is what the
// adapter and the files hold.
#include "pc/hardware/types.h"
