#pragma once

// What a DOS compiler's <dos.h> gives a program: software interrupts with a
// register record, far pointers into adapter memory, and pauses.

#include "crt/runtime.h"
#include "crt/types.h"
#include "pc/hardware/regs.h"

namespace crt {

// int86: a software interrupt with a register record; returns AX.
int int86(int number, REGS* in, REGS* out);

// A far pointer into a 64 KB segment of adapter memory. Offsets wrap at
// 64 KB as real-mode offsets do, so a write never leaves the segment.
class FarPointer {
  public:
    explicit FarPointer(BYTE* const* segment) : segment_(segment) {}
    BYTE& operator[](WORD offset) const { return (*segment_)[offset]; }

  private:
    BYTE* const* segment_;
};

// Segment A000h: window A of the video adapter, wherever it is mapped now.
inline FarPointer video_window() {
    return FarPointer(machine().video().window());
}
// Segment B800h: the colour text screen, character and attribute per cell.
BYTE* text_screen();

void sleep(unsigned seconds);

}  // namespace crt
