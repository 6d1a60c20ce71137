#pragma once

#include <cstdint>

#include "pc/types.h"

// Video output: the text mode and its cursor, the VESA HiColor modes, colour
// packing and bank-switched pixel writes through the window at A000h.

extern std::uint32_t XMAX;       // pixels per row of the mode last set
extern std::uint32_t YMAX;       // rows of the mode last set
extern BYTE Bytes_Per_Pixel;     // bytes of video memory per pixel
extern WORD CUR_PAGE;            // the bank mapped into the window

// Puts the module state back as it is when the program is loaded.
void plothi_startup();

void End_Vid();
void curoff();
void curon();

void Set_Vid(WORD g_mode);
WORD Set_Page(WORD page);
WORD HiColor(BYTE Red, BYTE Green, BYTE Blue);
void plot(WORD x, WORD y, WORD color);
