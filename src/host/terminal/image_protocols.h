#pragma once

#include <string>
#include <string_view>

// The graphics protocols that take a PNG file and scale it to the cells it
// is placed on. Each writes the image at the cursor.

namespace host {

// The longest piece of base64 in one kitty graphics command.
constexpr std::size_t kitty_chunk_size = 4096;

// The id of VELMOQ's picture in kitty: each picture sent replaces the one
// before, and one command deletes it. Under 256, so that placeholder cells
// name it in a colour of the 256 (which tmux passes as it is).
constexpr int kitty_image_id = 86;

// How kitty places the picture: over the cells at the cursor, directly or
// through tmux, or where cells of Unicode placeholders say (through tmux,
// which keeps them in their pane as text).
enum class KittyPlacement { at_cursor, tmux_cursor, placeholders };

// kitty's graphics protocol: `png` shown (a=T) as kitty_image_id over
// `columns` x `rows` cells, in commands of at most kitty_chunk_size base64
// bytes each, every one but the last marked m=1. The terminal answers
// nothing (q=2). Through tmux, each command is passed on alone.
std::string kitty_image(std::string_view png, int columns, int rows,
                        KittyPlacement placement = KittyPlacement::at_cursor);

// Deletes kitty_image_id and its placements from the terminal.
std::string kitty_removal(KittyPlacement placement = KittyPlacement::at_cursor);

// The most rows placeholder cells can name here.
constexpr int kitty_placeholder_rows = 100;

// Row `row` (under kitty_placeholder_rows) of `columns` placeholder cells
// for kitty_image_id, in its colour, which it leaves set.
std::string kitty_placeholder_row(int row, int columns);

// `sequence` passed through tmux to the terminal outside it.
std::string tmux_passthrough(std::string_view sequence);

// iTerm2's inline file: `png` shown over `columns` x `rows` cells,
// stretched to fill them unless `keep_aspect`.
std::string iterm2_image(std::string_view png, int columns, int rows, bool keep_aspect);

}  // namespace host
