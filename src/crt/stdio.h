#pragma once

// What a DOS compiler's <stdio.h> gives this program: buffered read streams
// over DOS files, a line from the keyboard, and formatted standard output.

#include <cstddef>

#include "crt/file_stream.h"

namespace crt {

// The viewer only reads: "rb" is the one mode. At most open_max streams are
// open at once, as DOS's FILES=20 allows.
using FILE = FileStream;
inline constexpr int open_max = 20;

FILE* fopen(const char* path, const char* mode);
int fclose(FILE* stream);
inline int fgetc(FILE* stream) {
    return stream->getc();
}
inline int getw(FILE* stream) {
    return stream->getw();
}
// Reads up to `count` items of `size` bytes; returns the whole items read.
std::size_t fread(void* buffer, std::size_t size, std::size_t count, FILE* stream);
// The next `size` bytes of the stream where its buffer holds them, read
// without a copy (see FileStream::take); nullptr where fread must read them.
inline const BYTE* fread_in_place(std::size_t size, FILE* stream) {
    return stream->take(size);
}
inline int feof(FILE* stream) {
    return stream->eof() ? 1 : 0;
}
inline int ferror(FILE* stream) {
    return stream->error() ? 1 : 0;
}
inline int ungetc(int c, FILE* stream) {
    return stream->ungetc(c);
}
// Why the last fopen failed, as the system words it.
const char* open_error();

// Standard input is the keyboard: a line, echoed, without its RETURN.
char* gets(char* buffer, int size);
// Standard output: "\n" shows as CR LF at the cursor. Line-buffered: a line
// goes out at its newline, and whatever is pending before the program reads
// the keyboard, calls the BIOS or pauses, and at exit.
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The library's start-up and exit: no stream open and standard output empty
// at the start; at the end standard output flushed and every stream closed.
void open_stdio();
void close_stdio();
// Writes out what standard output holds.
void flush_stdout();

}  // namespace crt
