#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "host/render/avx2_loops.h"
#include "host/render/checksums.h"

namespace render {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes that differ from one to the next, so that a byte lost, doubled or
// moved shows; `fill` instead, when given, for every byte.
Bytes data_of(std::size_t size, int fill = -1) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(fill >= 0 ? fill : i * 131 + (i >> 8));
    return data;
}

// The paths this processor can take: the plain one everywhere.
std::vector<Vectors> paths() {
    std::vector<Vectors> all = {Vectors::plain};
    if (avx2_at_hand()) all.push_back(Vectors::avx2);
    return all;
}

// Sizes about the borders: the vector steps of 16 and 32 bytes, the plain
// path's rounds of 256, the 5,376 bytes summed between reductions, and the
// 5,552 after which zlib's own sums would overflow.
const std::size_t sizes[] = {0,   1,   2,    15,   16,   31,   32,   33,    255,
                             256, 257, 5375, 5376, 5377, 5552, 5553, 65536, 3 * 65535 + 7};

// Byte values of 255 make the Adler-32 sums grow fastest: a run too long
// between reductions would overflow.
TEST(Checksums, AreZlibsOnEveryPath) {
    for (const std::size_t size : sizes) {
        for (const int fill : {-1, 0xFF}) {
            const Bytes data = data_of(size, fill);
            const auto n = static_cast<uInt>(size);
            for (const Vectors path : paths()) {
                EXPECT_EQ(adler32(data, path), ::adler32(::adler32(0, nullptr, 0), data.data(), n))
                    << size << " bytes of " << fill << ", path " << static_cast<int>(path);
            }
            EXPECT_EQ(crc32(data), ::crc32(::crc32(0, nullptr, 0), data.data(), n))
                << size << " bytes of " << fill;
        }
    }
}

TEST(Checksums, JoinedAdler32IsTheWholeOnes) {
    const Bytes data = data_of(3 * 65535 + 7, 0xFF);
    const std::uint32_t whole =
        ::adler32(::adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
    // Splits with a second piece of 0 bytes, of the modulus and about it.
    for (const std::size_t split :
         {data.size(), data.size() - 1, data.size() - 65520, data.size() - 65521,
          data.size() - 65522, std::size_t{1}, std::size_t{0}}) {
        const std::span<const std::uint8_t> all(data);
        const std::uint32_t joined = adler32_combine(
            adler32(all.first(split)), adler32(all.subspan(split)), data.size() - split);
        EXPECT_EQ(joined, whole) << "split at " << split;
    }
}

}  // namespace
}  // namespace render
