#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace render {

// Whether `file` begins as a gzip file does.
bool is_gzip(std::span<const std::uint8_t> file);

// What the gzip file `file` holds (its members one after another), at most
// `most` bytes of it: the rest is not decompressed, as a reader that wants
// `most` bytes stops there. Throws std::runtime_error saying what is wrong
// with a file that is not whole and sound.
std::vector<std::uint8_t> gunzip(std::span<const std::uint8_t> file, std::size_t most);

}  // namespace render
