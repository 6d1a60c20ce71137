#include "host/terminal/text_screen.h"

#include <curses.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "host/render/cp437.h"

namespace host {

namespace {

constexpr BYTE request_attribute = 0x07;  // light grey on black

attr_t emphasis(const CellStyle& style) {
    return (style.bold ? A_BOLD : A_NORMAL) | (style.reverse ? A_REVERSE : A_NORMAL);
}

// curs_set's visibility for the BIOS cursor shape: a cursor over most of
// the cell shows as the terminal's block.
int cursor_visibility(pc::VideoAdapter::CursorShape shape) {
    if (!shape.visible()) return 0;
    return shape.end - shape.start >= 8 ? 2 : 1;
}

// The fewer of two numbers of colours: each of Colours's values after
// full has fewer than the one before.
Colours fewer(Colours a, Colours b) {
    return std::max(a, b);
}

// Whether the PC's last row holds nothing to show: blanks of one
// background colour, without the cursor. No screen of the program writes
// there, so the terminals that open at 80x24 show all there is.
bool last_row_blank(const pc::VideoAdapter& video) {
    const int last = pc::VideoAdapter::rows - 1;
    const auto blank = [](BYTE character) {
        return character == ' ' || character == 0x00 || character == 0xFF;
    };
    const int background = video.attribute(0, last) >> 4;
    for (int column = 0; column < pc::VideoAdapter::columns; ++column) {
        if (!blank(video.character(column, last)) ||
            video.attribute(column, last) >> 4 != background) {
            return false;
        }
    }
    return !(video.cursor_shape().visible() && video.cursor().row == last);
}

// The longest of the requests for a larger terminal that fits `columns`,
// cut to them when none does. It asks for a row less than the PC has,
// which is all the program's screens need.
std::string enlarge_request(int columns) {
    const std::string wanted = std::to_string(pc::VideoAdapter::columns) + "x" +
                               std::to_string(pc::VideoAdapter::rows - 1);
    const std::string forms[] = {
        "Please enlarge the terminal to " + wanted + " (it is " + std::to_string(COLS) + "x" +
            std::to_string(LINES) + ").",
        "Please enlarge the terminal to " + wanted + ".",
        "Enlarge to " + wanted + ".",
    };
    for (const std::string& form : forms) {
        if (static_cast<int>(form.size()) <= columns) return form;
    }
    return forms[std::size(forms) - 1].substr(0, static_cast<std::size_t>(std::max(columns, 0)));
}

}  // namespace

TextScreen::TextScreen(bool utf8, Colours colours) : utf8_(utf8) {
    if (!has_colors() || start_color() != OK) return;
    colours_ = fewer(curses_colours(COLORS, COLOR_PAIRS), colours);
    if (colours_ == Colours::c2) return;
    for (int attribute = 0; attribute < 0x80; ++attribute) {
        const CellStyle style = cell_style(static_cast<BYTE>(attribute), colours_);
        if (style.pair != 0) init_pair(style.pair, style.foreground, style.background);
    }
    // What the screen does not cover is black, whatever the terminal's own
    // background.
    const CellStyle around = cell_style(request_attribute, colours_);
    bkgdset(static_cast<chtype>(' ') | COLOR_PAIR(around.pair));
}

void TextScreen::invalidate() {
    clearok(curscr, TRUE);
}

void TextScreen::draw(const pc::VideoAdapter& video) {
    erase();
    const int rows = last_row_blank(video) ? pc::VideoAdapter::rows - 1 : pc::VideoAdapter::rows;
    const bool fits = COLS >= pc::VideoAdapter::columns && LINES >= rows;
    if (fits) {
        draw_cells(video, std::min(LINES, pc::VideoAdapter::rows));
    } else {
        draw_request();
    }
    wnoutrefresh(stdscr);
    doupdate();
    curs_set(fits ? cursor_visibility(video.cursor_shape()) : 0);
}

void TextScreen::draw_cells(const pc::VideoAdapter& video, int rows) {
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < pc::VideoAdapter::columns; ++column) {
            const CellStyle style = cell_style(video.attribute(column, row), colours_);
            char32_t shown = render::cp437_shown(video.character(column, row));
            if (!utf8_ && shown >= 0x80) shown = U'?';
            const wchar_t text[] = {static_cast<wchar_t>(shown), L'\0'};
            cchar_t cell;
            setcchar(&cell, text, emphasis(style), style.pair, nullptr);
            mvadd_wch(row, column, &cell);
        }
    }
    const pc::VideoAdapter::Cursor cursor = video.cursor();
    move(cursor.row, cursor.column);
}

void TextScreen::draw_request() {
    const std::string request = enlarge_request(COLS);
    const CellStyle style = cell_style(request_attribute, colours_);
    attr_set(emphasis(style), style.pair, nullptr);
    const int column = std::max(0, (COLS - static_cast<int>(request.size())) / 2);
    mvaddnstr(LINES / 2, column, request.c_str(), COLS);
    attr_set(A_NORMAL, 0, nullptr);
}

}  // namespace host
