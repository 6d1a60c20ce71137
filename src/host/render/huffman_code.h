#pragma once

#include <cstdint>
#include <span>

namespace render {

// The bit lengths of a Huffman code for symbols seen `counts` times, none
// longer than `longest` bits, into `lengths` (as many as `counts`): a symbol
// never seen gets none. The code is always complete, as every decoder
// takes it: where one symbol alone is seen, it and another get 1 bit.
// `counts` has at least two symbols and at most 2^`longest`.
void huffman_lengths(std::span<const std::uint32_t> counts, int longest,
                     std::span<std::uint8_t> lengths);

// The canonical codes of `lengths` (as deflate assigns them: shorter codes
// first, then in symbol order) into `codes`, each with its bits reversed,
// as deflate writes a code's first bit lowest.
void canonical_codes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes);

}  // namespace render
