#include "host/render/huffman_code.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace render {

namespace {

constexpr int most_bits = 32;  // more than any tree of 32-bit counts is deep

}  // namespace

void huffman_lengths(std::span<const std::uint32_t> counts, int longest,
                     std::span<std::uint8_t> lengths) {
    std::fill(lengths.begin(), lengths.end(), 0);
    // The symbols seen, least seen first.
    std::vector<std::uint16_t> seen;
    for (std::size_t s = 0; s < counts.size(); ++s) {
        if (counts[s] != 0) seen.push_back(static_cast<std::uint16_t>(s));
    }
    std::stable_sort(seen.begin(), seen.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return counts[a] < counts[b]; });
    const std::size_t n = seen.size();
    if (n == 0) return;
    if (n == 1) {
        lengths[seen[0]] = 1;
        lengths[seen[0] == 0 ? 1 : 0] = 1;
        return;
    }

    // Huffman's tree: the leaves in order, then the joined nodes, made in
    // order of weight, so that the two lightest are always at the front of
    // one queue or the other.
    std::vector<std::uint64_t> weight(2 * n - 1);
    std::vector<std::size_t> parent(2 * n - 1);
    for (std::size_t i = 0; i < n; ++i) weight[i] = counts[seen[i]];
    std::size_t leaf = 0;
    std::size_t joined = n;
    const auto lightest = [&](std::size_t made) {
        if (leaf < n && (joined == made || weight[leaf] <= weight[joined])) return leaf++;
        return joined++;
    };
    for (std::size_t made = n; made < 2 * n - 1; ++made) {
        const std::size_t a = lightest(made);
        const std::size_t b = lightest(made);
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = made;
    }
    // Depths from the root down; the nodes' weights serve for them.
    std::vector<std::uint64_t>& depth = weight;
    depth[2 * n - 2] = 0;
    std::array<std::size_t, most_bits + 1> of_length{};
    for (std::size_t i = 2 * n - 2; i-- > 0;) {
        depth[i] = depth[parent[i]] + 1;
        if (i < n) ++of_length[std::min<std::uint64_t>(depth[i], most_bits)];
    }

    // Codes longer than `longest` made that long; while the lengths then
    // claim more than the whole code space, one code of the longest length
    // is taken away and a shorter one split in two a bit longer, which
    // leaves as many codes, each step freeing one longest code's space.
    const auto space = [&] {
        std::uint64_t used = 0;
        for (int l = 1; l <= longest; ++l) used += of_length[l] << (longest - l);
        return used;
    };
    for (int l = longest + 1; l <= most_bits; ++l) {
        of_length[longest] += of_length[l];
        of_length[l] = 0;
    }
    for (std::uint64_t used = space(); used > std::uint64_t{1} << longest; --used) {
        --of_length[longest];
        for (int l = longest - 1; l > 0; --l) {
            if (of_length[l] != 0) {
                --of_length[l];
                of_length[l + 1] += 2;
                break;
            }
        }
    }
    // The least seen symbols get the longest codes.
    std::size_t next = 0;
    for (int l = longest; l > 0; --l) {
        for (std::size_t k = 0; k < of_length[l]; ++k) {
            lengths[seen[next++]] = static_cast<std::uint8_t>(l);
        }
    }
}

void canonical_codes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes) {
    std::array<std::uint16_t, 16> of_length{};
    for (const std::uint8_t l : lengths) ++of_length[l];
    of_length[0] = 0;
    std::array<std::uint16_t, 16> next{};
    for (int l = 1; l < 16; ++l) {
        next[l] = static_cast<std::uint16_t>((next[l - 1] + of_length[l - 1]) << 1);
    }
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        const int l = lengths[s];
        if (l == 0) {
            codes[s] = 0;
            continue;
        }
        const unsigned code = next[l]++;
        unsigned reversed = 0;
        for (int bit = 0; bit < l; ++bit) reversed |= (code >> bit & 1) << (l - 1 - bit);
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
}

}  // namespace render
