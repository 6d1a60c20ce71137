#pragma once

// What a DOS compiler's <dir.h> gives a program: the directory search.

namespace crt {

// The search record of findfirst/findnext, with attribute 0 (ordinary files).
struct ffblk {
    char ff_name[13];
};

int findfirst(const char* pattern, ffblk* block, int attribute);  // 0, or -1 when none
int findnext(ffblk* block);

}  // namespace crt
