#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// What a terminal shows after it is sent some bytes: each cell's symbol
// and colours, for tests that compare pictures by what the person sees.
// It knows the sequences the pictures are written with (the cursor placed,
// the screen cleared, colours set), and throws on any other.
class TerminalModel {
  public:
    // Colours as the parameters after 38 or 48 ("2;R;G;B", "5;N"; 30-37 and
    // 90-97 and their backgrounds as pens "5;0" to "5;15"), "" the
    // terminal's default. A space shows no foreground: it is left "".
    struct Cell {
        std::string symbol = " ";
        std::string fg;
        std::string bg;
        bool operator==(const Cell&) const = default;
    };

    TerminalModel(int columns, int rows);
    void write(std::string_view bytes);
    const Cell& at(int column, int row) const { return cells_.at(row * columns_ + column); }

  private:
    void select_graphic_rendition(const std::vector<int>& parameters);
    void put(std::string symbol);

    int columns_;
    int rows_;
    std::vector<Cell> cells_;
    int column_ = 0;  // `columns_` where the next symbol wraps first
    int row_ = 0;
    std::string fg_;
    std::string bg_;
    bool inverse_ = false;
};

}  // namespace host
