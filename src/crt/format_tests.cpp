/*
 * Checks 16-bit narrowing, padding and truncation by passing variadic arguments to format16 and
 * comparing the text. The format helper uses a 128-byte buffer, while the last test uses 8 bytes
 * to force a cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "crt/format.h"

namespace crt {
namespace {

std::string format(const char* f, ...) {
    char out[128];
    std::va_list args;
    va_start(args, f);
    format16(out, sizeof out, f, args);
    va_end(args);
    return out;
}

TEST(Format16, IntIsSixteenBits) {
    // 40000 is above 32767, so it shows as 40000 - 65536.
    EXPECT_EQ(format("%d", 40000), "-25536");
    EXPECT_EQ(format("%d", 65535), "-1");
    EXPECT_EQ(format("%d", 32767), "32767");
    EXPECT_EQ(format("%d", 255), "255");
    EXPECT_EQ(format("%u", 70000), "4464");
    EXPECT_EQ(format("%x", 0x12345), "2345");
    EXPECT_EQ(format("%ld", 70000L), "70000");
    EXPECT_EQ(format("[%5d]", -3), "[   -3]");
}

TEST(Format16, StringsAndText) {
    EXPECT_EQ(format("%13s|", "PIC.TGA"), "      PIC.TGA|");
    // A width only pads; it does not shorten a longer string.
    EXPECT_EQ(format("%13s|", "A_NAME_LONGER_THAN_13"), "A_NAME_LONGER_THAN_13|");
    EXPECT_EQ(format("%-4s|%c%%", "ab", 'x'), "ab  |x%");
    EXPECT_EQ(format("a\n\rb"), "a\n\rb");
}

TEST(Format16, NeverWritesPastTheBuffer) {
    char out[8];
    auto small = [&](const char* f, ...) {
        std::va_list args;
        va_start(args, f);
        std::size_t n = format16(out, sizeof out, f, args);
        va_end(args);
        return n;
    };
    EXPECT_EQ(small("%s", "0123456789"), 7u);
    EXPECT_STREQ(out, "0123456");
    // Plain text fills the seven places, so %d is not reached.
    EXPECT_EQ(small("abcdefghij%d", 5), 7u);
    EXPECT_STREQ(out, "abcdefg");
}

}  // namespace
}  // namespace crt
