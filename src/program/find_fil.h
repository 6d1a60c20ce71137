#pragma once

#include "crt/stdio.h"

// Longest directory that fits the 80-character path buffers together with
// its separator and a 12-character file name.
inline constexpr int MAX_DIR = 66;

// Most files the menu lists: 6 columns of 20 rows.
inline constexpr int MAX_FILES = 120;

// Lists the files of `path` that match `filespec` in a menu and opens the
// one the user picks. No file when nothing matches or on ESC; a chosen file
// that cannot be opened ends the program with its reason. Empties `path`.
crt::FILE* Find_File(char* path, const char* filespec);
