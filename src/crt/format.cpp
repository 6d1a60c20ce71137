#include "crt/format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace crt {

namespace {

// One conversion specification, such as "%-13s" or "%ld", rebuilt for the
// host's snprintf with a value of the host's width.
struct Spec {
    char text[40];
    std::size_t length = 0;
    bool is_long = false;
    char conversion = 0;

    void finish(const char* suffix) {
        for (; *suffix != '\0'; ++suffix) text[length++] = *suffix;
        text[length] = '\0';
    }
};

const char* parse_spec(const char* p, Spec& spec) {
    spec.text[spec.length++] = *p++;  // '%'
    while (*p != '\0' && std::strchr("-+ #0123456789.", *p) != nullptr) {
        if (spec.length < sizeof spec.text - 4) spec.text[spec.length++] = *p;
        ++p;
    }
    while (*p == 'l' || *p == 'h' || *p == 'N' || *p == 'F') {
        if (*p == 'l') spec.is_long = true;
        ++p;
    }
    spec.conversion = *p;
    if (*p != '\0') ++p;
    return p;
}

}  // namespace

std::size_t format16(char* out, std::size_t size, const char* format, std::va_list args) {
    if (size == 0) return 0;
    std::size_t used = 0;
    // Each piece is written straight into what is left of `out`.
    auto took = [&](int n) {
        if (n > 0) used += static_cast<std::size_t>(n) < size - used ? n : size - used - 1;
    };
    const char* p = format;
    while (*p != '\0' && used + 1 < size) {
        if (*p != '%') {
            out[used++] = *p++;
            continue;
        }
        Spec spec;
        p = parse_spec(p, spec);
        char* at = out + used;
        const std::size_t room = size - used;
        switch (spec.conversion) {
            case '%':
                took(std::snprintf(at, room, "%%"));
                break;
            case 'd':
            case 'i': {
                spec.finish("ld");
                long v = spec.is_long ? static_cast<std::int32_t>(va_arg(args, long))
                                      : static_cast<std::int16_t>(va_arg(args, int));
                took(std::snprintf(at, room, spec.text, v));
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                const char suffix[] = {'l', spec.conversion, '\0'};
                spec.finish(suffix);
                unsigned long v = spec.is_long
                                      ? static_cast<std::uint32_t>(va_arg(args, unsigned long))
                                      : static_cast<std::uint16_t>(va_arg(args, unsigned));
                took(std::snprintf(at, room, spec.text, v));
                break;
            }
            case 'c':
                spec.finish("c");
                took(std::snprintf(at, room, spec.text, va_arg(args, int)));
                break;
            case 's':
                spec.finish("s");
                took(std::snprintf(at, room, spec.text, va_arg(args, const char*)));
                break;
            default:  // an unknown conversion shows nothing
                break;
        }
    }
    out[used] = '\0';
    return used;
}

}  // namespace crt
