#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/render/fast_deflate.h"

namespace render {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A raw deflate stream inflated by zlib: throws unless it ends, and ends
// where the stream does.
Bytes inflated(const std::string& stream) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
    Bytes out;
    Bytes buffer(1 << 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer.data(), z.next_out);
    }
    const uInt left = z.avail_in;
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        throw std::runtime_error("no end of stream: " + std::to_string(status));
    if (left != 0) throw std::runtime_error(std::to_string(left) + " bytes after the end");
    return out;
}

// `data` given to one piece in parts of `part` bytes, then ended; the
// same bytes on the plain path and, where the processor has it, AVX2's.
std::string piece(const Bytes& data, std::size_t distance, std::size_t part, bool last) {
    std::string made[2];
    for (const Vectors vectors : {Vectors::plain, Vectors::avx2}) {
        if (vectors == Vectors::avx2 && !avx2_at_hand()) return made[0];
        FastDeflate deflate(distance, vectors);
        std::string& out = made[vectors == Vectors::avx2];
        for (std::size_t at = 0; at < data.size(); at += part) {
            const std::size_t n = std::min(part, data.size() - at);
            deflate.add(std::span(data).subspan(at, n), out);
        }
        deflate.end(last, out);
    }
    EXPECT_EQ(made[0], made[1]) << data.size() << " bytes, distance " << distance;
    return made[0];
}

Bytes made(std::size_t size, const std::function<std::uint8_t(std::size_t)>& byte) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = byte(i);
    return data;
}

std::uint8_t noise(std::size_t i) {
    return static_cast<std::uint8_t>((i * 2654435761u) >> 13);
}

// Runs of every length about deflate's longest match (258) and its
// shortest (3), equal to the bytes 1 to 4 before them, between literals.
Bytes runs(std::size_t distance) {
    Bytes data;
    for (std::size_t length = 1; length < 530; length += 1 + length / 16) {
        for (std::size_t k = 0; k < distance; ++k) data.push_back(noise(data.size()));
        for (std::size_t k = 0; k < length; ++k) data.push_back(data[data.size() - distance]);
    }
    return data;
}

// Each kind of data the blocks are chosen for: nothing, runs (matches),
// a few values (a code of its own), every value alike often (fixed or
// stored), noise (stored, in blocks of at most 65,535 bytes); each given
// whole and in parts, which are blocks of their own.
TEST(FastDeflate, StreamsInflateToTheirData) {
    const struct {
        const char* name;
        Bytes data;
        std::size_t distance;
    } cases[] = {
        {"nothing", {}, 3},
        {"one byte", {42}, 3},
        {"zeros", Bytes(100'000), 1},
        {"runs at 1", runs(1), 1},
        {"runs at 3", runs(3), 3},
        {"runs at 4", runs(4), 4},
        {"runs at 3, matched at 1", runs(3), 1},
        {"few values", made(70'000, [](std::size_t i) { return noise(i) % 5 * 8; }), 3},
        {"every value", made(70'000, [](std::size_t i) { return static_cast<std::uint8_t>(i); }),
         3},
        {"noise", made(200'000, noise), 3},
    };
    for (const auto& c : cases) {
        for (const std::size_t part : {std::size_t{1} << 20, std::size_t{7}, std::size_t{4096}}) {
            const std::string stream = piece(c.data, c.distance, part, true);
            EXPECT_EQ(inflated(stream), c.data) << c.name << ", parts of " << part;
            // Never larger than stored blocks of the parts would be.
            const std::size_t parts = (c.data.size() + part - 1) / part;
            EXPECT_LE(stream.size(), c.data.size() + 5 * (parts + c.data.size() / 65535) + 6)
                << c.name << ", parts of " << part;
        }
    }
}

// A picture's filtered rows are mostly runs: they cost next to nothing.
TEST(FastDeflate, RunsAreMatches) {
    EXPECT_LT(piece(Bytes(1'000'000), 3, 256 << 10, true).size(), 1100u);
    EXPECT_LT(piece(runs(3), 3, 256 << 10, true).size(), runs(3).size() / 10);
}

// The PNG encoder deflates strips of rows on threads of their own and
// joins the pieces: only the last may end the stream.
TEST(FastDeflate, PiecesJoinIntoOneStream) {
    const Bytes first = runs(3), second{}, third = made(70'000, noise);
    Bytes all = first;
    all.insert(all.end(), third.begin(), third.end());
    const std::string joined =
        piece(first, 3, 1000, false) + piece(second, 3, 1000, false) + piece(third, 3, 1000, true);
    EXPECT_EQ(inflated(joined), all);
    EXPECT_THROW(inflated(piece(first, 3, 1000, false)), std::runtime_error);
}

// Data of every shape the blocks' choice sees: runs of random lengths and
// values among a random few, in random parts, at each distance.
TEST(FastDeflate, RandomDataInflatesToItself) {
    std::mt19937 random(26);
    for (int round = 0; round < 300; ++round) {
        const std::size_t distance = 1 + random() % 4;
        const unsigned values = 1 + random() % 256;
        Bytes data;
        const std::size_t size = random() % 20'000;
        while (data.size() < size) {
            if (data.size() >= distance && random() % 3 == 0) {
                for (std::size_t n = random() % 300; n > 0; --n) {
                    data.push_back(data[data.size() - distance]);
                }
            } else {
                data.push_back(static_cast<std::uint8_t>(random() % values));
            }
        }
        const std::size_t part = 1 + random() % 9000;
        EXPECT_EQ(inflated(piece(data, distance, part, true)), data)
            << "round " << round << ": " << data.size() << " bytes, " << values
            << " values, parts of " << part << ", distance " << distance;
    }
}

}  // namespace
}  // namespace render
