/*
 * Inflates gzip data held in memory into a vector, stopping as soon as the caller's limit of bytes
 * is reached. gunzip goes from member to member; gunzip_member skips a header, then sends each
 * deflate block to the stored, fixed or dynamic routine. Those routines share one Bits, which
 * holds the place in the input, and one Output, which appends to the result and knows the limit.
 * The CRC and size are compared only for a member that ends below the limit, and damaged input
 * ends in a std::runtime_error thrown by fail.
 */
#include "host/render/gunzip.h"

#include <array>
#include <stdexcept>
#include <string>

#include "host/render/checksums.h"

namespace render {

namespace {

// Being noreturn, it lets Code::decode end in a call to it without a return value.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

// The bits of a deflate stream, least significant first, and its bytes.
class Bits {
  public:
    explicit Bits(std::span<const std::uint8_t> in, std::size_t at) : in_(in), at_(at) {}

    // Loads a byte only when short of bits, so fewer than 8 stay held afterwards: with 5 held,
    // take(7) loads one byte and leaves 6. A count of 0 reads nothing and gives 0, which the codes
    // without extra bits rely on.
    unsigned take(int count) {
        while (held_ < count) {
            if (at_ == in_.size()) fail("the compressed data ends early");
            buffer_ |= static_cast<std::uint32_t>(in_[at_++]) << held_;
            held_ += 8;
        }
        const unsigned value = buffer_ & ((1u << count) - 1);
        buffer_ >>= count;
        held_ -= count;
        return value;
    }
    // The bits left in the byte begun are skipped.
    void to_byte() {
        // At most 7 bits are held between calls, so dropping them loses no whole byte.
        buffer_ = 0;
        held_ = 0;
    }
    // Reads past the bit buffer, so after any take, to_byte must come first or the held bits would
    // be used out of order.
    std::uint8_t byte() {
        if (at_ == in_.size()) fail("the compressed data ends early");
        return in_[at_++];
    }
    unsigned little_endian(int bytes) {
        unsigned value = 0;
        for (int i = 0; i < bytes; ++i) value |= static_cast<unsigned>(byte()) << (8 * i);
        return value;
    }
    std::size_t at() const { return at_; }

  private:
    std::span<const std::uint8_t> in_;
    std::size_t at_;
    std::uint32_t buffer_ = 0;
    int held_ = 0;
};

constexpr int longest_code = 15;

// A canonical Huffman code by its lengths: how many codes of each length,
// and the symbols in the order of their codes.
struct Code {
    std::array<std::uint16_t, longest_code + 1> of_length{};
    std::array<std::uint16_t, 288> symbols{};

    Code(const std::uint8_t* lengths, int count) {
        for (int s = 0; s < count; ++s) ++of_length[lengths[s]];
        // Length 0 marks a symbol that has no code.
        of_length[0] = 0;
        int left = 1;  // codes of the length reached not yet given
        for (int length = 1; length <= longest_code; ++length) {
            // Each further bit doubles the free codes. Lengths 1, 2, 2 leave 1, then 0; three
            // codes of length 1 give 2 - 3 = -1 and are refused. Codes left over are accepted
            // here, and decode fails if it meets one.
            left = 2 * left - of_length[length];
            if (left < 0) fail("a Huffman code is oversubscribed");
        }
        // Where each length's symbols begin in `symbols`. The loop below also writes the entry
        // after the longest length, hence the extra room.
        std::array<std::uint16_t, longest_code + 2> first{};
        for (int length = 1; length <= longest_code; ++length) {
            first[length + 1] = first[length] + of_length[length];
        }
        for (int s = 0; s < count; ++s) {
            // Going through symbols in rising order keeps those of equal length sorted, as
            // canonical codes require.
            if (lengths[s] != 0) symbols[first[lengths[s]]++] = static_cast<std::uint16_t>(s);
        }
    }

    // The next symbol, a bit at a time: the codes of each length are
    // consecutive numbers after those of the lengths before, doubled.
    int decode(Bits& bits) const {
        // With lengths {2, 1, 2}, symbols is {1, 0, 2}. Bits 1, 1: at length 1, code 1 is not
        // below the count of 1, so index becomes 1, first 2 and code 2; at length 2, code 3 is 1
        // past first, giving symbols[2], which is 2.
        int code = 0, first = 0, index = 0;
        for (int length = 1; length <= longest_code; ++length) {
            code |= static_cast<int>(bits.take(1));
            const int count = of_length[length];
            if (code - first < count) return symbols[index + code - first];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        fail("a code that its Huffman table does not have");
    }
};

// Indexed by symbol - 257, with the extra bits added: symbol 266 has base 13 and one extra bit, so
// a length of 13 or 14.
constexpr std::uint16_t length_base[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                         15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                         67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t length_extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t distance_base[] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t distance_extra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The inflated bytes, up to the most wanted.
class Output {
  public:
    Output(std::vector<std::uint8_t>& out, std::size_t most) : out_(out), most_(most) {}
    bool full() const { return out_.size() >= most_; }
    void put(std::uint8_t byte) {
        if (!full()) out_.push_back(byte);
    }
    void copy(std::size_t distance, std::size_t length, std::size_t member_start) {
        // Only this member's bytes may be referred to, not those of a member before it in the same
        // vector.
        if (distance > out_.size() - member_start) fail("a distance back past the start");
        // Copied a byte at a time because the source may overlap what is being written: after
        // "ab", distance 2 and length 5 add "ababa".
        for (; length > 0 && !full(); --length) out_.push_back(out_[out_.size() - distance]);
    }

  private:
    std::vector<std::uint8_t>& out_;
    std::size_t most_;
};

void inflate_codes(Bits& bits, Output& out, const Code& literals, const Code& distances,
                   std::size_t member_start) {
    while (!out.full()) {
        const int symbol = literals.decode(bits);
        if (symbol < 256) {
            out.put(static_cast<std::uint8_t>(symbol));
            continue;
        }
        if (symbol == 256) return;
        const int l = symbol - 257;
        // The fixed code includes symbols 286 and 287, which stand for no length.
        if (l >= 29) fail("a length code out of range");
        const std::size_t length = length_base[l] + bits.take(length_extra[l]);
        const int d = distances.decode(bits);
        if (d >= 30) fail("a distance code out of range");
        const std::size_t distance = distance_base[d] + bits.take(distance_extra[d]);
        out.copy(distance, length, member_start);
    }
}

void inflate_stored(Bits& bits, Output& out) {
    bits.to_byte();
    const unsigned length = bits.little_endian(2);
    // The length is followed by its complement: 0x0005 by 0xFFFA.
    if ((bits.little_endian(2) ^ 0xFFFF) != length) fail("a stored block's length is damaged");
    for (unsigned i = 0; i < length && !out.full(); ++i) out.put(bits.byte());
}

const Code& fixed_literals() {
    static const Code code = [] {
        std::uint8_t lengths[288];
        // Symbols 286 and 287 must be counted though unusable, since leaving them out would shift
        // the 9-bit codes.
        for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        return Code(lengths, 288);
    }();
    return code;
}

const Code& fixed_distances() {
    static const Code code = [] {
        std::uint8_t lengths[30];
        for (std::uint8_t& length : lengths) length = 5;
        return Code(lengths, 30);
    }();
    return code;
}

void inflate_dynamic(Bits& bits, Output& out, std::size_t member_start) {
    const int literal_count = static_cast<int>(bits.take(5)) + 257;
    const int distance_count = static_cast<int>(bits.take(5)) + 1;
    const int length_count = static_cast<int>(bits.take(4)) + 4;
    // The counts can reach 288 and 32 as read; this also keeps them within `lengths`.
    if (literal_count > 286 || distance_count > 30) fail("a block has too many codes");
    constexpr int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::uint8_t length_lengths[19] = {};
    for (int i = 0; i < length_count; ++i) {
        length_lengths[order[i]] = static_cast<std::uint8_t>(bits.take(3));
    }
    const Code lengths_code(length_lengths, 19);
    // Both sets of lengths lie end to end, since a repeat may run from the literals into the
    // distances.
    std::uint8_t lengths[286 + 30] = {};
    for (int i = 0; i < literal_count + distance_count;) {
        const int symbol = lengths_code.decode(bits);
        if (symbol < 16) {
            lengths[i++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t repeated = 0;
        unsigned times;
        if (symbol == 16) {
            if (i == 0) fail("a length repeated before any");
            repeated = lengths[i - 1];
            times = 3 + bits.take(2);
        } else {
            // Runs of zeros: 3 to 10 for symbol 17, 11 to 138 for 18.
            times = symbol == 17 ? 3 + bits.take(3) : 11 + bits.take(7);
        }
        if (i + static_cast<int>(times) > literal_count + distance_count) {
            fail("code lengths run past their table");
        }
        for (; times > 0; --times) lengths[i++] = repeated;
    }
    // The index is valid because literal_count is at least 257.
    if (lengths[256] == 0) fail("a block without an end code");
    inflate_codes(bits, out, Code(lengths, literal_count),
                  Code(lengths + literal_count, distance_count), member_start);
}

// One gzip member from `at`: its inflated bytes appended to `out`; returns
// where the next begins.
std::size_t gunzip_member(std::span<const std::uint8_t> file, std::size_t at,
                          std::vector<std::uint8_t>& out, std::size_t most) {
    Bits bits(file, at);
    if (bits.byte() != 0x1F || bits.byte() != 0x8B) fail("not a gzip member");
    if (bits.byte() != 8) fail("a compression method other than deflate");
    const std::uint8_t flags = bits.byte();
    if (flags & 0xE0) fail("reserved header flags set");
    bits.little_endian(4);  // modification time
    bits.little_endian(2);  // extra flags, system
    if (flags & 0x04) {     // extra field
        for (unsigned length = bits.little_endian(2); length > 0; --length) bits.byte();
    }
    for (const std::uint8_t text : {0x08, 0x10}) {  // name, comment
        if (flags & text) {
            while (bits.byte() != 0) {
            }
        }
    }
    if (flags & 0x02) bits.little_endian(2);  // header CRC

    // Marks this member's first byte, for the distance check and the checksums.
    const std::size_t start = out.size();
    Output output(out, most);
    for (bool last = false; !last && !output.full();) {
        last = bits.take(1) == 1;
        switch (bits.take(2)) {
            case 0:
                inflate_stored(bits, output);
                break;
            case 1:
                inflate_codes(bits, output, fixed_literals(), fixed_distances(), start);
                break;
            case 2:
                inflate_dynamic(bits, output, start);
                break;
            default:
                fail("a block of a reserved type");
        }
    }
    // Returning the file's end also stops the loop in gunzip.
    if (output.full()) return file.size();  // the rest is not wanted
    bits.to_byte();
    const std::uint32_t crc = bits.little_endian(4);
    const std::uint32_t size = bits.little_endian(4);
    const std::span<const std::uint8_t> inflated(out.data() + start, out.size() - start);
    if (crc != crc32(inflated)) fail("the CRC does not match the data");
    // The stored size is modulo 2^32, hence the cast.
    if (size != static_cast<std::uint32_t>(inflated.size())) fail("the size does not match");
    return bits.at();
}

}  // namespace

bool is_gzip(std::span<const std::uint8_t> file) {
    return file.size() >= 2 && file[0] == 0x1F && file[1] == 0x8B;
}

std::vector<std::uint8_t> gunzip(std::span<const std::uint8_t> file, std::size_t most) {
    std::vector<std::uint8_t> out;
    // Members one after another, as gzip -c a b > c writes them; what
    // follows the last that is none (padding) is not read, as zlib does.
    std::size_t at = 0;
    // The first member is read unconditionally, so input that is not gzip throws instead of giving
    // an empty result.
    do {
        at = gunzip_member(file, at, out, most);
    } while (at < file.size() && is_gzip(file.subspan(at)));
    return out;
}

}  // namespace render
