#pragma once

#include "pc/hardware/regs.h"
#include "pc/hardware/video_adapter.h"

namespace pc::bios {

// Interrupt 10h, the video BIOS with its VBE functions.
void video_bios(VideoAdapter& video, const REGS& in, REGS& out);

// Teletype output of one character at the cursor (int 10h AH=0Eh): BEL,
// BS, LF and CR act, anything else is written keeping the cell's attribute;
// past the last column output wraps, below the last row the screen scrolls.
void teletype(VideoAdapter& video, BYTE ch);

}  // namespace pc::bios
