#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/terminal/deflate_piece.h"

namespace host {
namespace {

using Bytes = std::vector<std::uint8_t>;

// `size` bytes of `values` values at most, scattered by a hash of their
// place (no matches: literals only; of 256 values, stored blocks); or of
// no more than `size` / 1000 + 1 values, in runs (long matches) where
// `values` is 0.
Bytes data_of(std::size_t size, int values) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint32_t hash = static_cast<std::uint32_t>(i) * 2654435761u >> 16;
        data[i] = static_cast<std::uint8_t>(values == 0 ? i / 1000 : hash % values);
    }
    return data;
}

std::string deflated(const Bytes& data, int level) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    std::string out(libdeflate_deflate_compress_bound(compressor, data.size()), '\0');
    out.resize(
        libdeflate_deflate_compress(compressor, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(compressor);
    return out;
}

// `stream` decoded to its end, which must be the stream's last byte.
Bytes inflated(const std::string& stream, std::size_t size) {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    Bytes out(size);
    std::size_t read = 0;
    std::size_t written = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        decompressor, stream.data(), stream.size(), out.data(), out.size(), &read, &written);
    libdeflate_free_decompressor(decompressor);
    if (result != LIBDEFLATE_SUCCESS || read != stream.size()) {
        throw std::runtime_error("not one whole deflate stream");
    }
    out.resize(written);
    return out;
}

// Pieces of every kind joined: stored, fixed and dynamic Huffman blocks,
// one block or many (libdeflate splits more than some 300 KB), and the
// empty piece.
TEST(DeflatePiece, JoinedPiecesInflateToTheirDataJoined) {
    const struct {
        std::size_t size;
        int values;
    } pieces[] = {{1, 256}, {0, 256},  {100, 0},    {5000, 256},   {2, 0},
                  {3, 3},   {9000, 5}, {700000, 0}, {400000, 256}, {30, 3}};
    for (const int level : {1, 10}) {
        std::string stream;
        Bytes joined;
        for (std::size_t i = 0; i < std::size(pieces); ++i) {
            const Bytes data = data_of(pieces[i].size, pieces[i].values);
            std::string piece = deflated(data, level);
            if (i + 1 < std::size(pieces)) make_joinable(piece);
            stream += piece;
            joined.insert(joined.end(), data.begin(), data.end());
        }
        EXPECT_TRUE(inflated(stream, joined.size()) == joined) << "level " << level;
    }
}

// Where the last block ends decides whether the empty block's header fits
// in the last byte: pieces of 20 to 100 bytes of 3 values, in Huffman
// codes, end at each bit of a byte.
TEST(DeflatePiece, EveryEndWithinAByteJoins) {
    for (std::size_t size = 20; size <= 100; ++size) {
        const Bytes data = data_of(size, 3);
        std::string piece = deflated(data, 1);
        make_joinable(piece);
        EXPECT_TRUE(inflated(piece + deflated({}, 1), size) == data) << size << " bytes";
    }
}

TEST(DeflatePiece, WhatIsNotAWholeStreamIsRefused) {
    const std::string whole = deflated(data_of(5000, 256), 1);
    std::string cut = whole.substr(0, whole.size() / 2);
    EXPECT_THROW(make_joinable(cut), std::runtime_error);
    std::string longer = whole + "x";
    EXPECT_THROW(make_joinable(longer), std::runtime_error);
    std::string nothing;
    EXPECT_THROW(make_joinable(nothing), std::runtime_error);
}

}  // namespace
}  // namespace host
