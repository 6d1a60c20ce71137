#pragma once

#include "crt/stdio.h"
#include "crt/types.h"

// The header of a TARGA file as the viewer reads it: the 18-byte header
// and the byte after it.
#pragma pack(push, 1)
struct TGA {
    BYTE IDlen;         // length of the image identification field
    BYTE ColorMapType;  // 1 when a colour map is present
    BYTE ImageType;     // 2: uncompressed true colour
    WORD CMOrg;         // first colour map entry
    WORD CMLen;         // number of colour map entries
    BYTE CMBits;        // bits per colour map entry
    WORD XOffset;
    WORD YOffset;
    WORD XSize;  // width in pixels
    WORD YSize;  // height in pixels
    BYTE BitsPixel;
    BYTE ImageDesc;  // bit 5: top-left origin; bit 4: right to left
    BYTE ImIDFld;    // the byte after the 18-byte header
};
#pragma pack(pop)
static_assert(sizeof(TGA) == 19);

// The files the viewer lists.
inline constexpr char TGA_FILES[] = "*.tga";

// The two steps of showing a file that run without a person: the header
// read and the display pass. The viewer's loop calls them; so do the
// benchmarks and the fuzzer, on a machine of their own.

// The 18-byte header and the byte after it, from the start of the stream.
void read_header(crt::FILE* fptr, TGA* tga);

// Refuses, with its message and pause, a file the viewer cannot show, or
// sets the HiColor mode for its size and draws it from the stream. True
// when it drew; the wait for a key afterwards is the caller's.
bool display_picture(crt::FILE* fptr, const TGA* tga);

// The viewer's main(): the process's own main() belongs to the host.
// Never returns; the program ends through crt::exit.
[[noreturn]] void velmoq_main();
