#pragma once

#include <chafa.h>

#include <functional>
#include <optional>
#include <string>

namespace host {

// The rows of a canvas of symbols as the terminal is to show them, with
// fewer bytes than chafa's own printing: a colour is set only where it
// changes and the cell shows it (a space shows only its background), and
// the colours carry on from row to row. `to_row` appends what takes the
// cursor to the start of row `y`, before each. Starts with the terminal's
// default colours; leaves them as the last cell has them. Nothing where
// the canvas's colours are not the terminal's palette or direct colour,
// or a cell is transparent: chafa's printing is for those.
std::optional<std::string> symbol_rows(ChafaCanvas* canvas, ChafaTermInfo* term,
                                       const std::function<void(std::string&, int)>& to_row);

}  // namespace host
