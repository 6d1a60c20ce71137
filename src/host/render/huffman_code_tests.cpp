#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/render/huffman_code.h"

namespace render {
namespace {

// Kraft's sum of the lengths, in units of 2^-longest: a whole code fills
// 2^longest of them.
std::uint64_t code_space(const std::vector<std::uint8_t>& lengths, int longest) {
    std::uint64_t used = 0;
    for (const std::uint8_t l : lengths) {
        if (l != 0) used += std::uint64_t{1} << (longest - l);
    }
    return used;
}

// Counts of Fibonacci numbers make the deepest trees: 30 of them would
// take 29 bits unlimited.
TEST(HuffmanCode, LengthsMakeAWholeCodeWithinTheLimit) {
    std::vector<std::uint32_t> fibonacci = {1, 1};
    while (fibonacci.size() < 30) {
        fibonacci.push_back(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
    }
    std::vector<std::uint32_t> with_unseen = {0, 5, 0, 9, 1, 0};
    const struct {
        const char* name;
        std::vector<std::uint32_t> counts;
        int longest;
    } cases[] = {
        {"fibonacci, 7 bits", fibonacci, 7},
        {"fibonacci, 14 bits", fibonacci, 14},
        {"alike", std::vector<std::uint32_t>(286, 3), 14},
        {"two", {0, 0, 4, 1000}, 7},
        {"unseen among", with_unseen, 7},
        {"one", {0, 0, 7}, 7},
        {"one, the first", {7, 0, 0}, 7},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> lengths(c.counts.size());
        huffman_lengths(c.counts, c.longest, lengths);
        EXPECT_EQ(code_space(lengths, c.longest), std::uint64_t{1} << c.longest) << c.name;
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            EXPECT_LE(lengths[s], c.longest) << c.name << ", symbol " << s;
            if (c.counts[s] != 0) {
                EXPECT_NE(lengths[s], 0) << c.name << ", symbol " << s;
            }
            // A symbol seen more often never has the longer code.
            for (std::size_t t = 0; t < lengths.size(); ++t) {
                if (c.counts[s] > c.counts[t] && c.counts[t] != 0) {
                    EXPECT_LE(lengths[s], lengths[t]) << c.name << ", " << s << " and " << t;
                }
            }
        }
    }
}

// deflate's own example: lengths 3, 3, 3, 3, 3, 2, 4, 4 give 010, 011,
// 100, 101, 110, 00, 1110, 1111, written first bit lowest.
TEST(HuffmanCode, CanonicalCodesAreDeflates) {
    const std::vector<std::uint8_t> lengths = {3, 3, 3, 3, 3, 2, 4, 4, 0};
    std::vector<std::uint16_t> codes(lengths.size());
    canonical_codes(lengths, codes);
    const std::vector<std::string> expected = {"010", "011",  "100",  "101", "110",
                                               "00",  "1110", "1111", ""};
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        std::string bits;
        for (int b = 0; b < lengths[s]; ++b) bits += (codes[s] >> b & 1) != 0 ? '1' : '0';
        EXPECT_EQ(bits, expected[s]) << "symbol " << s;
    }
}

}  // namespace
}  // namespace render
