/*
 * Gathers the program's output in one fixed buffer and owns its open files, passing both on to the
 * machine. Text leaves the buffer at a newline, when more would not fit, or on a flush. Streams
 * sit in a table of slots: fopen fills an empty one and lends out a bare pointer, valid until that
 * slot is reset.
 */
#include "crt/stdio.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>

#include "crt/format.h"
#include "crt/runtime.h"
#include "pc/dos/files.h"

namespace crt {

namespace {

constexpr std::size_t stdout_size = 512;  // BUFSIZ

// The library's open streams, and what standard output holds.
std::array<std::unique_ptr<FILE>, open_max> streams;
int open_errno = 0;
char stdout_buffer[stdout_size];
std::size_t stdout_length = 0;

// Writes out the first `length` bytes standard output holds, keeping the rest.
void write_stdout(std::size_t length) {
    if (length == 0) return;
    machine().write_standard_output({stdout_buffer, length});
    // The two ranges can overlap, which memcpy does not allow.
    std::memmove(stdout_buffer, stdout_buffer + length, stdout_length - length);
    stdout_length -= length;
}

void put_stdout(const char* text, std::size_t length) {
    // Held text goes out first to keep the order: with 500 bytes held and 20 coming, the 500 are
    // written and the 20 start the buffer.
    if (stdout_length + length > stdout_size) write_stdout(stdout_length);
    if (length > stdout_size) {
        machine().write_standard_output({text, length});
        return;
    }
    std::memcpy(stdout_buffer + stdout_length, text, length);
    stdout_length += length;
    // Line-buffered: out to the end of the last whole line.
    for (std::size_t end = stdout_length; end > stdout_length - length; --end) {
        // Only the new bytes are searched, as held ones have no newline left: "ab\ncd" writes
        // three bytes and keeps "cd".
        if (stdout_buffer[end - 1] == '\n') {
            write_stdout(end);
            break;
        }
    }
}

}  // namespace

void open_stdio() {
    for (auto& slot : streams) slot.reset();
    open_errno = 0;
    stdout_length = 0;
}

void close_stdio() {
    flush_stdout();
    for (auto& slot : streams) slot.reset();
}

void flush_stdout() {
    write_stdout(stdout_length);
}

FILE* fopen(const char* path, const char* mode) {
    if (std::strcmp(mode, "rb") != 0) return nullptr;
    auto free_slot = std::find(streams.begin(), streams.end(), nullptr);
    if (free_slot == streams.end()) {
        open_errno = EMFILE;
        return nullptr;
    }
    pc::dos::OpenResult opened =
        pc::dos::open_file(machine().drives(), machine().listings(), path, machine().file_log());
    open_errno = opened.error;
    if (!opened.handle) return nullptr;
    *free_slot = std::make_unique<FILE>(std::move(opened.handle));
    return free_slot->get();
}

int fclose(FILE* stream) {
    for (auto& slot : streams) {
        if (slot.get() == stream) slot.reset();
    }
    return 0;
}

std::size_t fread(void* buffer, std::size_t size, std::size_t count, FILE* stream) {
    if (size == 0) return 0;
    // A partial last item is stored but not counted: 10 bytes left, read as 4-byte items, give 2.
    return stream->read(static_cast<BYTE*>(buffer), size * count) / size;
}

const char* open_error() {
    return std::strerror(open_errno);
}

char* gets(char* buffer, int size) {
    // Shows a prompt that ended without a newline before waiting for the line.
    flush_stdout();
    machine().read_line(buffer, static_cast<std::size_t>(size));
    return buffer;
}

int printf(const char* format, ...) {
    char text[stdout_size];
    std::va_list args;
    va_start(args, format);
    const std::size_t length = format16(text, sizeof text, format, args);
    va_end(args);
    put_stdout(text, length);
    return static_cast<int>(length);
}

}  // namespace crt
