/*
 * Maps the calls of a DOS program onto the one pc::Machine that attach() stores. attach() has to
 * run first, because machine() dereferences that pointer and nearly every call goes through it. A
 * directory search keeps its position in the machine, not in the caller's ffblk, which only
 * receives the name.
 */
#include "pc/dos.h"

#include <cstdarg>
#include <cstring>

#include "pc/format.h"

namespace dos {

namespace {

pc::Machine* current = nullptr;

}  // namespace

void attach(pc::Machine& machine) { current = &machine; }

pc::Machine& machine() { return *current; }

int int86(int number, REGS* in, REGS* out) {
    const REGS request = *in;  // in and out may be the same record
    machine().interrupt(number, request, *out);
    return out->x.ax;
}

BYTE* text_screen() { return machine().video().text(); }

namespace {

int next_name(ffblk* block) {
    const std::string* name = machine().find_next();
    if (name == nullptr) return -1;
    // strncpy adds no terminator when the name fills the space, so the last byte is set by hand.
    // The 13 bytes hold the longest 8.3 name, 8 + 1 + 3 characters, and its NUL.
    std::strncpy(block->ff_name, name->c_str(), sizeof block->ff_name - 1);
    block->ff_name[sizeof block->ff_name - 1] = '\0';
    return 0;
}

}  // namespace

int findfirst(const char* pattern, ffblk* block, int /*attribute: ordinary files only*/) {
    // Starting the search only sets it up; the first name comes from the same step findnext uses.
    if (!machine().find_first(pattern)) return -1;
    return next_name(block);
}

int findnext(ffblk* block) { return next_name(block); }

FILE* fopen(const char* path, const char* mode) {
    if (std::strcmp(mode, "rb") != 0) return nullptr;
    return machine().open(path);
}

int fclose(FILE* stream) {
    machine().close(stream);
    return 0;
}

int flushall() { return 0; }  // read streams hold nothing to write back

const char* open_error() { return std::strerror(machine().last_open_error()); }

char* gets(char* buffer, int size) {
    machine().read_line(buffer, static_cast<std::size_t>(size));
    return buffer;
}

int printf(const char* format, ...) {
    char text[512];
    std::va_list args;
    va_start(args, format);
    std::size_t length = pc::format16(text, sizeof text, format, args);
    va_end(args);
    machine().write_standard_output({text, length});
    return static_cast<int>(length);
}

void sleep(unsigned seconds) { machine().pause(seconds); }

void exit(int status) { machine().exit(status); }

}  // namespace dos
