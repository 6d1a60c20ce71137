#include "host/render/fast_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "host/render/huffman_code.h"

namespace render {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the bits are written as words, low byte first");

constexpr std::size_t literal_symbols = 286;  // 256 literals, the end of a block, 29 lengths
constexpr std::size_t end_of_block = 256;
constexpr std::size_t first_length = 257;
constexpr std::size_t distance_symbols = 30;
constexpr std::size_t code_length_symbols = 19;
// So short that four literals fit in the bit buffer beside the 7 bits
// that may be left in it.
constexpr int longest_literal = 14;
constexpr int longest_code_length = 7;   // deflate's limit for the code lengths' code
constexpr std::size_t shortest_run = 8;  // a word of equal bytes
constexpr std::size_t longest_match = 258;
constexpr std::size_t shortest_match = 3;
constexpr std::size_t most_stored = 0xFFFF;  // bytes in a stored block

// The block types, as the two bits after the last-block flag hold them.
constexpr unsigned stored_block = 0;
constexpr unsigned fixed_block = 1;
constexpr unsigned dynamic_block = 2;

// The length symbols: the first length each stands for, and how many
// extra bits give the rest.
constexpr std::array<std::uint16_t, 29> length_base = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The length symbol (less the first) of each match length.
constexpr std::array<std::uint8_t, longest_match + 1> length_symbol = [] {
    std::array<std::uint8_t, longest_match + 1> symbol{};
    for (std::size_t s = 0; s < length_base.size(); ++s) {
        const std::size_t end = s + 1 < length_base.size() ? length_base[s + 1] : longest_match + 1;
        for (std::size_t length = length_base[s]; length < end; ++length) {
            symbol[length] = static_cast<std::uint8_t>(s);
        }
    }
    return symbol;
}();

// The order the code lengths' code's own lengths are written in.
constexpr std::array<std::uint8_t, code_length_symbols> code_length_order = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
// The code lengths' symbols that repeat: the last length 3-6 times, or
// 0 3-10 or 11-138 times; their extra bits give the count.
constexpr std::uint8_t repeat_last = 16;
constexpr std::uint8_t repeat_zero = 17;
constexpr std::uint8_t repeat_zero_long = 18;
constexpr std::array<std::uint8_t, code_length_symbols> code_length_extra = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The matches a run of `length` equal bytes is coded in: as long as
// deflate allows, none shorter than it allows.
template <typename Match>
void for_each_match(std::size_t length, Match match) {
    while (length > 0) {
        std::size_t n = std::min(length, longest_match);
        if (length - n != 0 && length - n < shortest_match) n = length - shortest_match;
        match(n);
        length -= n;
    }
}

}  // namespace

// Bits written as 64-bit words, low bit first: a word is stored whole
// and the place moves on by the whole bytes it held, so that `room` must
// have 8 bytes beyond the last one written.
struct FastDeflate::Writer {
    std::uint8_t* at;
    std::uint64_t bits;
    unsigned count;

    // At most 64 bits in all since the last flush.
    void put(std::uint64_t value, unsigned length) {
        bits |= value << count;
        count += length;
    }
    void flush() {
        std::memcpy(at, &bits, sizeof bits);
        at += count >> 3;
        bits >>= count & ~7u;
        count &= 7;
    }
    void to_byte() {
        count = (count + 7) & ~7u;
        flush();
    }
};

// A block's codes, each with its bits reversed, and the distance's code.
struct FastDeflate::Code {
    std::array<std::uint64_t, literal_symbols> bits;
    std::array<std::uint8_t, literal_symbols> lengths;
    std::uint64_t distance_bits;
    unsigned distance_length;
};

namespace {

// deflate's fixed code: 8 bits for literals 0-143, 9 for the others, 7
// for the end of a block and the first lengths, 8 for the rest.
// Its codes count symbols 286 and 287 too, which never come.
template <typename Code>
Code fixed_code() {
    std::array<std::uint8_t, literal_symbols + 2> lengths{};
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    }
    std::array<std::uint16_t, literal_symbols + 2> codes{};
    canonical_codes(lengths, codes);
    Code code{};
    std::copy_n(codes.begin(), literal_symbols, code.bits.begin());
    std::copy_n(lengths.begin(), literal_symbols, code.lengths.begin());
    return code;
}

// The fixed code's distances are of 5 bits each, in order.
constexpr unsigned fixed_distance_length = 5;
std::uint64_t fixed_distance_bits(std::size_t code) {
    std::uint64_t reversed = 0;
    for (unsigned bit = 0; bit < fixed_distance_length; ++bit) {
        reversed |= (code >> bit & 1) << (fixed_distance_length - 1 - bit);
    }
    return reversed;
}

// The code lengths of a dynamic block's two codes as its header holds
// them: runs of a length as repeats, each symbol with its extra bits
// above its five.
struct CodeLengths {
    std::array<std::uint16_t, literal_symbols + distance_symbols> items;
    std::size_t count = 0;
    std::array<std::uint32_t, code_length_symbols> counts{};

    void add(std::uint8_t symbol, unsigned extra = 0) {
        items[count++] = static_cast<std::uint16_t>(symbol | extra << 5);
        ++counts[symbol];
    }
};

CodeLengths code_lengths(std::span<const std::uint8_t> lengths) {
    CodeLengths out;
    for (std::size_t i = 0; i < lengths.size();) {
        const std::uint8_t length = lengths[i];
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == length) ++run;
        i += run;
        if (length == 0) {
            for (; run >= 11; run -= std::min<std::size_t>(run, 138)) {
                out.add(repeat_zero_long,
                        static_cast<unsigned>(std::min<std::size_t>(run, 138) - 11));
            }
            if (run >= 3) {
                out.add(repeat_zero, static_cast<unsigned>(run - 3));
                run = 0;
            }
        } else {
            out.add(length);
            for (--run; run >= 3; run -= std::min<std::size_t>(run, 6)) {
                out.add(repeat_last, static_cast<unsigned>(std::min<std::size_t>(run, 6) - 3));
            }
        }
        for (; run > 0; --run) out.add(length);
    }
    return out;
}

// Counts the bytes of `data` into four tables, so that a count need not
// wait for the one before when their bytes are alike, as they mostly are.
void count_bytes(const std::uint8_t* p, std::size_t n,
                 std::array<std::array<std::uint32_t, 256>, 4>& seen) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const std::uint64_t word = load64(p + i);
        ++seen[0][word & 0xFF];
        ++seen[1][word >> 8 & 0xFF];
        ++seen[2][word >> 16 & 0xFF];
        ++seen[3][word >> 24 & 0xFF];
        ++seen[0][word >> 32 & 0xFF];
        ++seen[1][word >> 40 & 0xFF];
        ++seen[2][word >> 48 & 0xFF];
        ++seen[3][word >> 56];
    }
    for (; i < n; ++i) ++seen[i & 3][p[i]];
}

// Where the run of bytes equal to those `d` before, which goes on at
// `at`, ends: 32 bytes a step in AVX2, then 16, then 8, then one.
std::size_t run_end(const std::uint8_t* p, std::size_t at, std::size_t n, std::size_t d,
                    Vectors vectors) {
    if (vectors == Vectors::avx2) {
        at = run_end_avx2(p, at, n, d);
        if (at + 32 <= n) return at;  // found before the last step
    }
    for (; at + 16 <= n; at += 16) {
        if (((load64(p + at) ^ load64(p + at - d)) |
             (load64(p + at + 8) ^ load64(p + at + 8 - d))) != 0) {
            break;
        }
    }
    for (; at + 8 <= n; at += 8) {
        const std::uint64_t differ = load64(p + at) ^ load64(p + at - d);
        if (differ != 0) return at + (std::countr_zero(differ) >> 3);
    }
    while (at < n && p[at] == p[at - d]) ++at;
    return at;
}

}  // namespace

FastDeflate::FastDeflate(std::size_t distance, Vectors vectors)
    : distance_(distance), vectors_(vectors), counts_(literal_symbols) {}

void FastDeflate::take_apart(std::span<const std::uint8_t> data) {
    runs_.clear();
    std::fill(counts_.begin(), counts_.end(), 0);
    std::array<std::array<std::uint32_t, 256>, 4> seen{};
    const std::uint8_t* p = data.data();
    const std::size_t n = data.size();
    const std::size_t d = distance_;
    std::size_t literals = 0;  // where the literals not yet taken start
    // The differences of the last word looked at, whose equal bytes at
    // its end may start a run: none yet.
    std::uint64_t last = ~std::uint64_t{0};
    for (std::size_t i = std::min(d, n); i + shortest_run <= n;) {
        const std::uint64_t differ = load64(p + i) ^ load64(p + i - d);
        if (differ != 0) {
            last = differ;
            i += shortest_run;
            continue;
        }
        const std::size_t start = i - (std::countl_zero(last) >> 3);
        const std::size_t end = run_end(p, i + shortest_run, n, d, vectors_);
        count_bytes(p + literals, start - literals, seen);
        runs_.push_back(static_cast<std::uint32_t>(start - literals));
        runs_.push_back(static_cast<std::uint32_t>(end - start));
        for_each_match(end - start,
                       [&](std::size_t m) { ++counts_[first_length + length_symbol[m]]; });
        literals = i = end;
        last = ~std::uint64_t{0};
    }
    count_bytes(p + literals, n - literals, seen);
    runs_.push_back(static_cast<std::uint32_t>(n - literals));
    runs_.push_back(0);
    for (std::size_t b = 0; b < 256; ++b) {
        counts_[b] = seen[0][b] + seen[1][b] + seen[2][b] + seen[3][b];
    }
}

void FastDeflate::add(std::span<const std::uint8_t> data, std::string& out) {
    if (data.empty()) return;
    take_apart(data);
    counts_[end_of_block] = 1;
    std::uint64_t matches = 0;
    std::uint64_t extra_bits = 0;
    for (std::size_t s = 0; s < length_base.size(); ++s) {
        matches += counts_[first_length + s];
        extra_bits += std::uint64_t{counts_[first_length + s]} * length_extra[s];
    }

    // The block's own code, and the header that describes it.
    Code dynamic{};
    huffman_lengths(counts_, longest_literal, dynamic.lengths);
    std::array<std::uint16_t, literal_symbols> codes{};
    canonical_codes(dynamic.lengths, codes);
    std::copy(codes.begin(), codes.end(), dynamic.bits.begin());
    // The one distance and another, of a bit each, make a whole code.
    std::array<std::uint8_t, literal_symbols + distance_symbols> lengths{};
    std::copy(dynamic.lengths.begin(), dynamic.lengths.end(), lengths.begin());
    std::size_t literal_count = literal_symbols;
    while (lengths[literal_count - 1] == 0) --literal_count;
    const std::size_t distance_code = distance_ - 1;
    const std::size_t distance_count = std::max<std::size_t>(distance_code + 1, 2);
    lengths[literal_count + distance_code] = 1;
    lengths[literal_count + (distance_code == 0 ? 1 : 0)] = 1;
    dynamic.distance_bits = distance_code == 0 ? 0 : 1;
    dynamic.distance_length = 1;
    const CodeLengths header =
        code_lengths(std::span(lengths).first(literal_count + distance_count));
    std::array<std::uint8_t, code_length_symbols> header_lengths{};
    huffman_lengths(header.counts, longest_code_length, header_lengths);
    std::array<std::uint16_t, code_length_symbols> header_codes{};
    canonical_codes(header_lengths, header_codes);
    std::size_t order_count = code_length_symbols;
    while (order_count > 4 && header_lengths[code_length_order[order_count - 1]] == 0) {
        --order_count;  // the header holds at least four
    }
    std::uint64_t header_bits = 5 + 5 + 4 + 3 * order_count;
    for (std::size_t s = 0; s < code_length_symbols; ++s) {
        header_bits += std::uint64_t{header.counts[s]} * (header_lengths[s] + code_length_extra[s]);
    }

    static const Code fixed_literals = fixed_code<Code>();
    Code fixed = fixed_literals;
    fixed.distance_bits = fixed_distance_bits(distance_code);
    fixed.distance_length = fixed_distance_length;
    const auto coded_bits = [&](const Code& code) {
        std::uint64_t bits = 3 + extra_bits + matches * code.distance_length;
        for (std::size_t s = 0; s < literal_symbols; ++s) {
            bits += std::uint64_t{counts_[s]} * code.lengths[s];
        }
        return bits;
    };
    const std::uint64_t dynamic_bits = coded_bits(dynamic) + header_bits;
    const std::uint64_t fixed_bits = coded_bits(fixed);
    const std::size_t stored_blocks = (data.size() + most_stored - 1) / most_stored;
    const std::uint64_t stored_bits = (8 + 32) * stored_blocks + 8 * data.size();
    const std::uint64_t least = std::min({dynamic_bits, fixed_bits, stored_bits});

    const std::size_t at = out.size();
    out.resize(at + (bit_count_ + least) / 8 + 16);
    Writer writer{reinterpret_cast<std::uint8_t*>(out.data()) + at, bits_, bit_count_};
    if (least == stored_bits) {
        write_stored(data, writer);
    } else if (least == fixed_bits) {
        writer.put(fixed_block << 1, 3);
        write_coded(data, fixed, writer);
    } else {
        writer.put(dynamic_block << 1, 3);
        writer.put(literal_count - first_length, 5);
        writer.put(distance_count - 1, 5);
        writer.put(order_count - 4, 4);
        writer.flush();
        for (std::size_t k = 0; k < order_count; ++k) {
            writer.put(header_lengths[code_length_order[k]], 3);
            writer.flush();
        }
        for (std::size_t k = 0; k < header.count; ++k) {
            const unsigned symbol = header.items[k] & 31;
            writer.put(header_codes[symbol], header_lengths[symbol]);
            writer.put(header.items[k] >> 5, code_length_extra[symbol]);
            writer.flush();
        }
        write_coded(data, dynamic, writer);
    }
    bits_ = writer.bits;
    bit_count_ = writer.count;
    out.resize(static_cast<std::size_t>(writer.at - reinterpret_cast<std::uint8_t*>(out.data())));
}

void FastDeflate::write_stored(std::span<const std::uint8_t> data, Writer& writer) const {
    for (std::size_t at = 0; at < data.size(); at += most_stored) {
        const std::size_t length = std::min(most_stored, data.size() - at);
        writer.put(stored_block << 1, 3);
        writer.to_byte();
        writer.put(length | (~length & 0xFFFF) << 16, 32);
        writer.flush();
        std::memcpy(writer.at, data.data() + at, length);
        writer.at += length;
    }
}

void FastDeflate::write_coded(std::span<const std::uint8_t> data, const Code& code,
                              Writer& writer) const {
    const std::uint8_t* p = data.data();
    // Kept in locals, so that the loops keep them in registers.
    Writer w = writer;
    const std::uint64_t* bits = code.bits.data();
    const std::uint8_t* lengths = code.lengths.data();
    for (std::size_t r = 0; r < runs_.size(); r += 2) {
        std::size_t literals = runs_[r];
        for (; literals >= 4; literals -= 4, p += 4) {
            w.put(bits[p[0]], lengths[p[0]]);
            w.put(bits[p[1]], lengths[p[1]]);
            w.put(bits[p[2]], lengths[p[2]]);
            w.put(bits[p[3]], lengths[p[3]]);
            w.flush();
        }
        for (; literals > 0; --literals, ++p) {
            w.put(bits[*p], lengths[*p]);
            w.flush();
        }
        for_each_match(runs_[r + 1], [&](std::size_t m) {
            const std::size_t s = length_symbol[m];
            w.put(bits[first_length + s], lengths[first_length + s]);
            w.put(m - length_base[s], length_extra[s]);
            w.put(code.distance_bits, code.distance_length);
            w.flush();
        });
        p += runs_[r + 1];
    }
    w.put(bits[end_of_block], lengths[end_of_block]);
    w.flush();
    writer = w;
}

void FastDeflate::end(bool last, std::string& out) {
    const std::size_t at = out.size();
    out.resize(at + 16);
    Writer writer{reinterpret_cast<std::uint8_t*>(out.data()) + at, bits_, bit_count_};
    if (last) {
        // An empty fixed block marked the last: its end is 7 bits of 0.
        writer.put(1 | fixed_block << 1, 3 + 7);
        writer.to_byte();
    } else {
        // An empty stored block, which ends on a byte boundary.
        writer.put(stored_block << 1, 3);
        writer.to_byte();
        writer.put(0xFFFF0000, 32);
        writer.flush();
    }
    bits_ = 0;
    bit_count_ = 0;
    out.resize(static_cast<std::size_t>(writer.at - reinterpret_cast<std::uint8_t*>(out.data())));
}

}  // namespace render
