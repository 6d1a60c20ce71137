/*
 * Formats text by walking the format string once, copying plain characters and handing each
 * conversion to the host's snprintf. parse_conversion rebuilds the conversion without its size
 * letters, format16 narrows the argument to 16 or 32 bits, and finish() adds a suffix that matches
 * the widened value. The count in `used` stays below `size`, which leaves room for the terminator.
 */
#include "crt/format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace crt {

namespace {

// One conversion, such as "%-13s" or "%ld", rebuilt for the host's
// snprintf with a value of the host's width.
struct Conversion {
    char text[40];
    std::size_t length = 0;
    bool is_long = false;
    char type = 0;  // the conversion character: d, s, x, ...

    void finish(const char* suffix) {
        for (; *suffix != '\0'; ++suffix) text[length++] = *suffix;
        text[length] = '\0';
    }
};

const char* parse_conversion(const char* p, Conversion& conversion) {
    conversion.text[conversion.length++] = *p++;  // '%'
    while (*p != '\0' && std::strchr("-+ #0123456789.", *p) != nullptr) {
        // Text stops at 36 characters, so a suffix of two and the terminator still fit in 40.
        // Excess flags and digits are skipped but not kept.
        if (conversion.length < sizeof conversion.text - 4)
            conversion.text[conversion.length++] = *p;
        ++p;
    }
    // Sizes are left out of the text because finish() adds its own 'l'; h, N and F change nothing.
    while (*p == 'l' || *p == 'h' || *p == 'N' || *p == 'F') {
        if (*p == 'l') conversion.is_long = true;
        ++p;
    }
    conversion.type = *p;
    // A format that ends inside a conversion leaves p on the terminator, so the caller's loop
    // stops.
    if (*p != '\0') ++p;
    return p;
}

}  // namespace

std::size_t format16(char* out, std::size_t size, const char* format, std::va_list args) {
    if (size == 0) return 0;
    std::size_t used = 0;
    // Each piece is written straight into what is left of `out`.
    auto took = [&](int n) {
        // snprintf returns the full length even when it cuts the text: with 8 bytes of room and a
        // result of 10, `used` grows by 7.
        if (n > 0) used += static_cast<std::size_t>(n) < size - used ? n : size - used - 1;
    };
    const char* p = format;
    while (*p != '\0' && used + 1 < size) {
        if (*p != '%') {
            out[used++] = *p++;
            continue;
        }
        Conversion conversion;
        p = parse_conversion(p, conversion);
        char* at = out + used;
        const std::size_t room = size - used;
        switch (conversion.type) {
            case '%':
                took(std::snprintf(at, room, "%%"));
                break;
            case 'd':
            case 'i': {
                // The value is narrowed first and then passed as a long, hence "ld": 40000 becomes
                // -25536.
                conversion.finish("ld");
                long v = conversion.is_long ? static_cast<std::int32_t>(va_arg(args, long))
                                            : static_cast<std::int16_t>(va_arg(args, int));
                took(std::snprintf(at, room, conversion.text, v));
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                const char suffix[] = {'l', conversion.type, '\0'};
                conversion.finish(suffix);
                // Without 'l' only the low 16 bits remain, so 70000 gives 4464.
                unsigned long v = conversion.is_long
                                      ? static_cast<std::uint32_t>(va_arg(args, unsigned long))
                                      : static_cast<std::uint16_t>(va_arg(args, unsigned));
                took(std::snprintf(at, room, conversion.text, v));
                break;
            }
            case 'c':
                conversion.finish("c");
                took(std::snprintf(at, room, conversion.text, va_arg(args, int)));
                break;
            case 's':
                conversion.finish("s");
                took(std::snprintf(at, room, conversion.text, va_arg(args, const char*)));
                break;
            default:  // an unknown conversion shows nothing
                break;
        }
    }
    out[used] = '\0';
    return used;
}

}  // namespace crt
