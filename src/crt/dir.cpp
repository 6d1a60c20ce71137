/*
 * Copies matching names into the caller's record; the position of the search stays in the machine,
 * shared by both calls.
 */
#include "crt/dir.h"

#include <cstring>

#include "crt/runtime.h"

namespace crt {

namespace {

int next_name(ffblk* block) {
    const std::string* name = machine().search().next();
    if (name == nullptr) return -1;
    // strncpy leaves a name of 12 or more characters unterminated.
    std::strncpy(block->ff_name, name->c_str(), sizeof block->ff_name - 1);
    block->ff_name[sizeof block->ff_name - 1] = '\0';
    return 0;
}

}  // namespace

int findfirst(const char* pattern, ffblk* block, int /*attribute: ordinary files only*/) {
    if (!machine().search().first(pattern)) return -1;
    return next_name(block);
}

int findnext(ffblk* block) {
    return next_name(block);
}

}  // namespace crt
