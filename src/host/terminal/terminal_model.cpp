/*
 * Replays terminal output into a grid of cells, so that two byte streams can be compared by what
 * they leave on the screen. Write splits the bytes into control characters, escape sequences and
 * UTF-8 characters; sequences move the cursor, clear the grid or set the pen, and characters go
 * through put, which stores them with the current pen. Cursor and pen carry over between calls,
 * but a sequence or character must not be split across two. Scrolling and unknown sequences throw.
 */
#include "host/terminal/terminal_model.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace host {

TerminalModel::TerminalModel(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows) {}

void TerminalModel::write(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r') {
            column_ = 0;
            ++i;
        } else if (c == '\n') {
            // Moves down and keeps the column, as a raw terminal does; a new line from the left
            // edge needs a carriage return too.
            if (++row_ >= rows_) throw std::runtime_error("a line feed scrolled the screen");
            ++i;
        } else if (c == '\x1b') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                throw std::runtime_error("an escape that starts no control sequence");
            }
            // Starts with one zero, so omitted numbers read as 0: "ESC[m" resets the pen, and
            // "1;;3" gives 1, 0, 3.
            std::vector<int> parameters{0};
            std::size_t at = i + 2;
            for (; at < bytes.size() && (std::isdigit(bytes[at]) || bytes[at] == ';'); ++at) {
                if (bytes[at] == ';') {
                    parameters.push_back(0);
                } else {
                    parameters.back() = parameters.back() * 10 + (bytes[at] - '0');
                }
            }
            if (at >= bytes.size()) throw std::runtime_error("a control sequence cut short");
            const char final = bytes[at];
            if (final == 'H') {
                // Positions count from 1, and 0 or a missing one means 1: "ESC[5H" gives row 4,
                // column 0. The row is checked later, in put.
                row_ = std::max(parameters[0], 1) - 1;
                column_ = parameters.size() > 1 ? std::max(parameters[1], 1) - 1 : 0;
            } else if (final == 'J' && parameters[0] == 2) {
                // Cleared cells take the background in effect, which is the foreground colour
                // while inverse is on. The cursor stays put.
                for (Cell& cell : cells_) cell = {" ", "", inverse_ ? fg_ : bg_};
            } else if (final == 'm') {
                select_graphic_rendition(parameters);
            } else {
                throw std::runtime_error("an unknown control sequence: " +
                                         std::string(bytes.substr(i + 1, at - i)));
            }
            i = at + 1;
        } else {
            // One UTF-8 character: its lead byte says how long it is.
            const auto lead = static_cast<unsigned char>(c);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            put(std::string(bytes.substr(i, length)));
            i += length;
        }
    }
}

void TerminalModel::select_graphic_rendition(const std::vector<int>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int p = parameters[i];
        if (p == 0) {
            fg_.clear();
            bg_.clear();
            inverse_ = false;
        } else if (p == 7) {
            inverse_ = true;
        } else if (p == 27) {
            inverse_ = false;
        } else if (p == 38 || p == 48) {
            std::string& colour = p == 38 ? fg_ : bg_;
            // 2 is followed by three colour values, otherwise one index follows: 38;2;7;0;9 stores
            // "2;7;0;9". Skipping them below keeps that 7 from being read as inverse. A list that
            // ends early throws from at().
            const std::size_t count = parameters.at(i + 1) == 2 ? 4 : 2;
            colour.clear();
            for (std::size_t k = 1; k <= count; ++k) {
                colour += (k > 1 ? ";" : "") + std::to_string(parameters.at(i + k));
            }
            i += count;
        } else if (p == 39 || p == 49) {
            (p == 39 ? fg_ : bg_).clear();
        } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
            // Pen 94 becomes 4 + 8, "5;12", the same text as 38;5;12 stores, so both spellings
            // compare equal.
            fg_ = "5;" + std::to_string(p % 10 + (p >= 90 ? 8 : 0));
        } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
            bg_ = "5;" + std::to_string(p % 10 + (p >= 100 ? 8 : 0));
        } else {
            throw std::runtime_error("an unknown rendition: " + std::to_string(p));
        }
    }
}

void TerminalModel::put(std::string symbol) {
    if (column_ >= columns_) {  // the wrap the last column left waiting
        column_ = 0;
        if (++row_ >= rows_) throw std::runtime_error("a symbol scrolled the screen");
    }
    if (row_ >= rows_) throw std::runtime_error("a symbol below the screen");
    // The column may step to columns_ here, so filling the bottom right cell does not scroll until
    // another symbol follows.
    Cell& cell = cells_[row_ * columns_ + column_++];
    cell.fg = inverse_ ? bg_ : fg_;
    cell.bg = inverse_ ? fg_ : bg_;
    if (symbol == " ") cell.fg.clear();
    cell.symbol = std::move(symbol);
}

}  // namespace host
