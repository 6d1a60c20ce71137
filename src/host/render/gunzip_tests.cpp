/*
 * Checks gunzip against streams that zlib itself makes, so the expected bytes come from an
 * independent implementation. The helpers build deterministic input, compress it and turn a thrown
 * error into text that can be compared. The tests then cover sound files of different block types,
 * members joined with a handmade header, and files damaged one way at a time. The damage cases
 * expect exact messages, so rewording an error in gunzip means changing them too.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/render/gunzip.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// `data` compressed by zlib at `level` with `strategy`; gzip's wrapping,
// or none (raw deflate) when `raw`.
Bytes deflated(const Bytes& data, int level, int strategy = Z_DEFAULT_STRATEGY, bool raw = false) {
    // Zeroed because deflateInit2 reads the allocator fields, where null selects zlib's own.
    z_stream z{};
    // Adding 16 to the window bits asks for gzip wrapping, and a negative value for none.
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, raw ? -15 : 16 + 15, 9, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()) + 64);
    z.next_in = const_cast<Bytes::value_type*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // All input goes in one call, so the output must already be large enough for Z_STREAM_END.
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes text_like(std::size_t size) {
    const std::string line = "the quick brown fox jumps over the lazy dog 0123456789\n";
    Bytes data;
    // The step of 7 visits all 55 characters of the line, and i / 53 shifts the phase, so matches
    // are plentiful but the data is not one plain cycle.
    for (std::size_t i = 0; data.size() < size; ++i)
        data.push_back(line[(i * 7 + i / 53) % line.size()]);
    return data;
}

Bytes noise(std::size_t size) {
    // The fixed seed gives the same bytes on each run.
    std::mt19937 random(7);
    Bytes data(size);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    return data;
}

// Lowest byte first, as gzip stores its numbers: value 4 in 2 bytes becomes 04 00. `bytes` is at
// most 4, since a shift by 32 would be undefined.
void put_le(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::string error_of(const Bytes& file) {
    try {
        // The limit lies well above the 20000 bytes used, so reading goes on to the trailer
        // checks.
        render::gunzip(file, 1 << 20);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

TEST(Gunzip, InflatesWhatZlibCompressesInEveryKindOfBlock) {
    struct Case {
        const char* name;
        Bytes data;
        int level;
        int strategy;
    };
    // A stored block holds at most 65535 bytes, so 70000 need several. Z_RLE matches only at
    // distance 1, so copies overlap their own output.
    const Case cases[] = {
        {"empty", {}, 6, Z_DEFAULT_STRATEGY},
        {"one byte", {0x41}, 6, Z_DEFAULT_STRATEGY},
        {"stored, over 64 KiB", noise(70000), 0, Z_DEFAULT_STRATEGY},
        {"fixed codes", text_like(5000), 6, Z_FIXED},
        {"dynamic codes, fastest", text_like(100000), 1, Z_DEFAULT_STRATEGY},
        {"dynamic codes, best", text_like(100000), 9, Z_DEFAULT_STRATEGY},
        {"runs only", Bytes(50000, 0x07), 9, Z_RLE},
        {"noise", noise(20000), 9, Z_DEFAULT_STRATEGY},
    };
    for (const Case& c : cases) {
        const Bytes file = deflated(c.data, c.level, c.strategy);
        EXPECT_TRUE(render::is_gzip(file)) << c.name;
        EXPECT_EQ(render::gunzip(file, 1 << 20), c.data) << c.name;
    }
}

TEST(Gunzip, ReadsMembersInTurnAndEveryHeaderField) {
    const Bytes first = text_like(3000), second = noise(500);
    Bytes file = deflated(first, 9);
    // A member by hand: extra field, name, comment and header CRC.
    Bytes member = {0x1F, 0x8B, 8, 0x04 | 0x08 | 0x10 | 0x02};
    put_le(member, 0, 4);
    member.insert(member.end(), {0, 3});
    // The extra field's length, then its 4 bytes.
    put_le(member, 4, 2);
    member.insert(member.end(), {'a', 'b', 'c', 'd'});
    for (const char* text : {"name.psf", "a comment"}) {
        // The + 1 keeps the terminating zero that ends each text field.
        member.insert(member.end(), text, text + std::strlen(text) + 1);
    }
    // The header CRC is a plain 0, not computed, so this test relies on the reader passing over it
    // unchecked.
    put_le(member, 0, 2);
    // Raw, since the header and trailer around it are written by hand.
    const Bytes body = deflated(second, 6, Z_DEFAULT_STRATEGY, true);
    member.insert(member.end(), body.begin(), body.end());
    put_le(member, crc32(0, second.data(), static_cast<uInt>(second.size())), 4);
    put_le(member, static_cast<std::uint32_t>(second.size()), 4);
    file.insert(file.end(), member.begin(), member.end());
    file.insert(file.end(), 16, 0);  // padding after the last member is not read

    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(render::gunzip(file, 1 << 20), both);
    // The most wanted: the rest is not inflated.
    EXPECT_EQ(render::gunzip(file, 100), Bytes(first.begin(), first.begin() + 100));
}

TEST(Gunzip, SaysWhatIsWrongWithADamagedFile) {
    const Bytes data = text_like(20000);
    const Bytes good = deflated(data, 9);
    struct Case {
        const char* name;
        Bytes file;
        const char* error;
    };
    auto changed = [&](std::size_t at, std::uint8_t value) {
        Bytes file = good;
        file[at] = value;
        return file;
    };
    auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
    // A fixed-code block that copies from before the start: length code 257
    // (its seven bits 0000001, sent from the first), distance code 0.
    Bytes far = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    // Low bits first, 0x03 gives the final flag, type 01 and five zeros; 0x02 completes 0000001, a
    // length of 3, then five zeros for distance 1, with no output yet to copy.
    far.insert(far.end(), {0x03 | 0x00, 0x02, 0x00, 0x00});
    const Case cases[] = {
        {"another method", changed(2, 7), "a compression method other than deflate"},
        {"reserved flags", changed(3, 0x20), "reserved header flags set"},
        {"cut in the data", cut(good.size() / 2), "the compressed data ends early"},
        {"cut in the trailer", cut(good.size() - 3), "the compressed data ends early"},
        {"CRC", changed(good.size() - 8, good[good.size() - 8] ^ 1),
         "the CRC does not match the data"},
        {"size", changed(good.size() - 4, good[good.size() - 4] ^ 1), "the size does not match"},
        {"reserved block type",
         {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 0x07},
         "a block of a reserved type"},
        {"distance before the start", far, "a distance back past the start"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.file), c.error) << c.name;
}

}  // namespace
