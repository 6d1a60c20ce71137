#pragma once

#include <string>
#include <string_view>

// The graphics protocols that take a PNG file and scale it to the cells it
// is placed on. Each writes the image at the cursor.

namespace host {

// The longest piece of base64 in one kitty graphics command.
constexpr std::size_t kitty_chunk_size = 4096;

// kitty's graphics protocol: `png` shown (a=T) over `columns` x `rows`
// cells, in commands of at most kitty_chunk_size base64 bytes each, every
// one but the last marked m=1. The terminal answers nothing (q=2).
std::string kitty_image(std::string_view png, int columns, int rows);

// iTerm2's inline file: `png` shown over `columns` x `rows` cells,
// stretched to fill them unless `keep_aspect`.
std::string iterm2_image(std::string_view png, int columns, int rows, bool keep_aspect);

}  // namespace host
