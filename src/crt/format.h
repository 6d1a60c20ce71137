#pragma once

#include <cstdarg>
#include <cstddef>

namespace crt {

// printf formatting as a 16-bit DOS compiler's C library does it: an int is
// 16 bits, so %d and %i show a WORD of 32768 or more as negative and %u, %x
// show the low 16 bits; an 'l' size takes 32 bits. Writes at most size - 1
// characters and a terminator; returns the length written.
std::size_t format16(char* out, std::size_t size, const char* format, std::va_list args);

}  // namespace crt
