#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/render/avx2_loops.h"

namespace render {

// A piece of a raw deflate stream (no header, no checksum) made fast from
// a picture's filtered rows, which hold few distinct values and long runs:
// each part of the data given is a block of its own, Huffman-coded with a
// code made from the part's own counts (or deflate's fixed code, or
// stored, whichever is the smallest), and runs of bytes equal to those
// `distance` before them (a pixel's bytes: 1 to 4) are matches at that
// distance: every run of 15 bytes or more, and the shorter ones of 8 or
// more that hold one of the words of 8 bytes the search steps by. No
// other matches are looked for.
class FastDeflate {
  public:
    // Its runs found in `vectors`.
    explicit FastDeflate(std::size_t distance, Vectors vectors = best_vectors());

    // `data` (less than 4 GiB) deflated onto `out`.
    void add(std::span<const std::uint8_t> data, std::string& out);
    // The rest onto `out`, ending on a byte boundary, so that pieces join;
    // the `last` piece ends the stream.
    void end(bool last, std::string& out);

  private:
    struct Writer;
    struct Code;

    // Fills runs_ with the data's literals and matches, and counts_ with
    // how often each literal and length symbol comes.
    void take_apart(std::span<const std::uint8_t> data);
    void write_stored(std::span<const std::uint8_t> data, Writer& writer) const;
    void write_coded(std::span<const std::uint8_t> data, const Code& code, Writer& writer) const;

    std::size_t distance_;
    Vectors vectors_;
    // Bits not yet written, fewer than 8: blocks need not end on a byte.
    std::uint64_t bits_ = 0;
    unsigned bit_count_ = 0;
    // Pairs of a count of literals and the length of the match after them
    // (0 at the end of the data).
    std::vector<std::uint32_t> runs_;
    std::vector<std::uint32_t> counts_;  // of the 286 literal/length symbols
};

}  // namespace render
