#pragma once

#include <cstddef>
#include <cstdint>

// Adler-32's sums in 256-bit AVX2 registers, 32 bytes a step: the
// checksum's fast path on processors that have them.
namespace render {

// Whether this processor has AVX2 (false on others than x86-64).
bool avx2_at_hand();

// Adds the whole steps of 32 bytes of the `n` at `p` to the sums `a` and
// `b`, unreduced, as summing them a byte at a time would; returns how many
// bytes it summed. `n` at most 5,536, so that no lane overflows. Only where
// avx2_at_hand().
std::size_t adler32_avx2(const std::uint8_t* p, std::size_t n, std::uint64_t& a, std::uint64_t& b);

}  // namespace render
