#pragma once

#include <cstddef>
#include <cstdint>

// The PNG encoder's loops in 256-bit AVX2 registers, 32 bytes a step:
// their fast paths on processors that have them.
namespace render {

// Whether this processor has AVX2 (false on others than x86-64).
bool avx2_at_hand();

// Which vector registers the loops take: AVX2's where the processor has
// them, else plain ones of 128 bits (as the compiler makes them for any
// processor), or 64-bit words. Both give the same results.
enum class Vectors { plain, avx2 };
inline Vectors best_vectors() {
    return avx2_at_hand() ? Vectors::avx2 : Vectors::plain;
}

// Adds the whole steps of 32 bytes of the `n` at `p` to the sums `a` and
// `b`, unreduced, as summing them a byte at a time would; returns how many
// bytes it summed. `n` at most 5,536, so that no lane overflows. Only where
// avx2_at_hand().
std::size_t adler32_avx2(const std::uint8_t* p, std::size_t n, std::uint64_t& a, std::uint64_t& b);

// Where the run of the `n` bytes at `p` equal to those `d` before them,
// which goes on at `at`, ends, if it does so before the last step of 32
// bytes that fits; else where that step would start. Only where
// avx2_at_hand().
std::size_t run_end_avx2(const std::uint8_t* p, std::size_t at, std::size_t n, std::size_t d);

}  // namespace render
