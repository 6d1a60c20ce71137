#pragma once

// The services a DOS program calls: BIOS interrupts, the video memory
// window, directory search, buffered file streams, standard input and
// output, pauses and exit. The program reaches the machine only through
// these, and these reach it through the one machine the program was
// started on.

#include "pc/file_stream.h"
#include "pc/machine.h"
#include "pc/regs.h"
#include "pc/types.h"

namespace dos {

// The machine the program runs on, set once when it starts.
void attach(pc::Machine& machine);
pc::Machine& machine();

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
inline FarPointer video_window() { return FarPointer(machine().video().window()); }
// Segment B800h: the colour text screen, character and attribute per cell.
BYTE* text_screen();

// Directory search with attribute 0 (ordinary files).
struct ffblk {
    char ff_name[13];
};
int findfirst(const char* pattern, ffblk* block, int attribute);  // 0, or -1 when none
int findnext(ffblk* block);

// Buffered read streams. The viewer only reads: "rb" is the one mode.
using FILE = pc::FileStream;
FILE* fopen(const char* path, const char* mode);
int fclose(FILE* stream);
inline int fgetc(FILE* stream) { return stream->getc(); }
inline int getw(FILE* stream) { return stream->getw(); }
inline int feof(FILE* stream) { return stream->eof() ? 1 : 0; }
inline int ferror(FILE* stream) { return stream->error() ? 1 : 0; }
inline int ungetc(int c, FILE* stream) { return stream->ungetc(c); }
int flushall();
// Why the last fopen failed, as the system words it.
const char* open_error();

// Standard input is the keyboard: a line, echoed, without its RETURN.
char* gets(char* buffer, int size);
// Standard output: "\n" shows as CR LF at the cursor.
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void sleep(unsigned seconds);
[[noreturn]] void exit(int status);

}  // namespace dos
