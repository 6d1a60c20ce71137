#pragma once

#include <cstdint>

#include "crt/dos.h"
#include "crt/types.h"
#include "program/hicolor_row.h"

// Video output: the text mode and its cursor, the VESA HiColor modes, colour
// packing and bank-switched pixel writes through the window at A000h.

extern std::uint32_t XMAX;            // pixels per row of the mode last set
extern std::uint32_t YMAX;            // rows of the mode last set
extern BYTE Bytes_Per_Pixel;          // bytes of video memory per pixel
extern WORD CUR_PAGE;                 // the bank mapped into the window
extern std::uint32_t Bytes_Per_Line;  // XMAX * Bytes_Per_Pixel, once per mode
extern crt::FarPointer Vid_Window;    // A000h:0000, window A, set at load

// Puts the module state back as it is when the program is loaded.
void plothi_startup();

void End_Vid();
void curoff();
void curon();

void Set_Vid(WORD g_mode);
WORD Set_Page(WORD page);

// One pixel at a time: the display pass draws with the row forms below, and
// these stay as the plain reference its tests compare those against.
inline WORD HiColor(BYTE Red, BYTE Green, BYTE Blue) {
    return static_cast<WORD>((Red >> 3) << 10 | (Green >> 3) << 5 | (Blue >> 3));
}

inline void plot(WORD x, WORD y, WORD color) {
    const std::uint32_t address = y * Bytes_Per_Line + static_cast<WORD>(x * Bytes_Per_Pixel);
    const WORD page = static_cast<WORD>(address >> 16);
    const WORD offset = static_cast<WORD>(address & 0xFFFF);
    if (page != CUR_PAGE) {
        CUR_PAGE = page;
        Set_Page(page);
    }
    // Where the window is mapped now, looked up once for both bytes.
    BYTE* const window = &Vid_Window[0];
    window[offset] = static_cast<BYTE>(color & 0xFF);
    window[static_cast<WORD>(offset + 1)] = static_cast<BYTE>(color >> 8);
}

// The widest row of a mode, in pixels.
inline constexpr int MAX_ROW_PIXELS = 800;

// Draws `count` pixels of row y as a file holds them (as HiColor_Row takes
// them) from column x on, as plot would one after the other: left to right,
// or, when `backwards`, the first of them at the right end and the bank
// switches in that order.
void plot_file_row(WORD x, WORD y, const BYTE* pixels, WORD count, int bytes, int backwards);
