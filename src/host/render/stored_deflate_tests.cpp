#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/render/stored_deflate.h"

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

std::string piece(const Bytes& data, bool last) {
    return stored_deflate::compress(data, last);
}

// Sizes about the borders: 65,535 bytes a stored block, and 5,552 bytes
// summed between the Adler-32 sums' reductions.
const std::size_t sizes[] = {0, 1, 2, 5551, 5552, 5553, 65535, 65536, 65537, 3 * 65535 + 7};

TEST(StoredDeflate, StreamInflatesToItsData) {
    for (const std::size_t size : sizes) {
        const Bytes data = data_of(size);
        const std::string stream = piece(data, true);
        EXPECT_EQ(inflated(stream), data) << size << " bytes";
        // Stored: five bytes of header a block, nothing more.
        EXPECT_EQ(stream.size(), size + 5 * (size == 0 ? 1 : (size + 65534) / 65535))
            << size << " bytes";
    }
}

// The PNG encoder deflates strips of rows on threads of their own and
// joins the pieces: only the last may end the stream.
TEST(StoredDeflate, PiecesJoinIntoOneStream) {
    const Bytes first = data_of(65537), second = data_of(0), third = data_of(70000, 0xFF);
    Bytes all = first;
    all.insert(all.end(), second.begin(), second.end());
    all.insert(all.end(), third.begin(), third.end());
    EXPECT_EQ(inflated(piece(first, false) + piece(second, false) + piece(third, true)), all);
    EXPECT_THROW(inflated(piece(first, false)), std::runtime_error);
}

// Byte values of 255 make the Adler-32 sums grow fastest: a run too long
// between reductions would overflow.
TEST(StoredDeflate, ChecksumsAreZlibs) {
    for (const std::size_t size : sizes) {
        for (const int fill : {-1, 0xFF}) {
            const Bytes data = data_of(size, fill);
            const auto n = static_cast<uInt>(size);
            EXPECT_EQ(stored_deflate::adler32(data),
                      adler32(adler32(0, nullptr, 0), data.data(), n))
                << size << " bytes of " << fill;
            EXPECT_EQ(stored_deflate::crc32(data), crc32(crc32(0, nullptr, 0), data.data(), n))
                << size << " bytes of " << fill;
        }
    }
}

TEST(StoredDeflate, JoinedAdler32IsTheWholeOnes) {
    const Bytes data = data_of(3 * 65535 + 7, 0xFF);
    const std::uint32_t whole =
        adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
    // Splits with a second piece of 0 bytes, of the modulus and about it.
    for (const std::size_t split :
         {data.size(), data.size() - 1, data.size() - 65520, data.size() - 65521,
          data.size() - 65522, std::size_t{1}, std::size_t{0}}) {
        const std::span<const std::uint8_t> all(data);
        const std::uint32_t joined = stored_deflate::adler32_combine(
            stored_deflate::adler32(all.first(split)), stored_deflate::adler32(all.subspan(split)),
            data.size() - split);
        EXPECT_EQ(joined, whole) << "split at " << split;
    }
}

}  // namespace
}  // namespace render
