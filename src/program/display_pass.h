#pragma once

#include "crt/stdio.h"
#include "program/velmoq.h"

// The two steps of showing a file that run without a person: the header
// read and the display pass. The viewer's loop calls them; so do the
// benchmarks and the fuzzer, on a machine of their own.

// The 18-byte header and the byte after it, from the start of the stream.
void read_header(dos::FILE* fptr, TGA* tga);

// Refuses, with its message and pause, a file the viewer cannot show, or
// sets the HiColor mode for its size and draws it from the stream. True
// when it drew; the wait for a key afterwards is the caller's.
bool display_picture(dos::FILE* fptr, const TGA* tga);
