#include "crt/conio.h"

#include <cstdarg>
#include <cstring>

#include "crt/dos.h"
#include "crt/format.h"

namespace {

constexpr int screen_columns = 80;
constexpr int screen_rows = 25;

struct Window {
    int left, top, right, bottom;  // 1-based screen coordinates
};

// Bits 0-3 are the foreground, bits 4-6 the background and bit 7 the blink.
BYTE attribute;
BYTE startup_attribute;
Window active;
// The scan code of an extended key whose leading 0 getch has returned.
BYTE pending_scan;

void where(int& column, int& row) {
    REGS regs;
    regs.h.ah = 0x03;  // read cursor position
    regs.h.bh = 0;
    crt::int86(0x10, &regs, &regs);
    column = regs.h.dl + 1;
    row = regs.h.dh + 1;
}

void move_to(int column, int row) {
    REGS regs;
    regs.h.ah = 0x02;  // set cursor position
    regs.h.bh = 0;
    regs.h.dl = static_cast<BYTE>(column - 1);
    regs.h.dh = static_cast<BYTE>(row - 1);
    crt::int86(0x10, &regs, &regs);
}

BYTE* cell(int column, int row) {
    return crt::text_screen() + ((row - 1) * screen_columns + (column - 1)) * 2;
}

// A row of the screen's width in blank cells of the current attribute, made
// in a buffer of its own (a store to a cell on the screen may alias the
// attribute for the compiler, which then reads it again for every cell),
// and copied into the window's part of each row.
struct BlankRow {
    BYTE cells[screen_columns * 2];
    BlankRow() {
        for (int i = 0; i < screen_columns * 2; i += 2) {
            cells[i] = ' ';
            cells[i + 1] = attribute;
        }
    }
    void put(int row) const {
        std::memcpy(cell(active.left, row), cells, (active.right - active.left + 1) * 2);
    }
};

void scroll_window() {
    const int width_bytes = (active.right - active.left + 1) * 2;
    for (int row = active.top; row < active.bottom; ++row) {
        std::memmove(cell(active.left, row), cell(active.left, row + 1), width_bytes);
    }
    BlankRow().put(active.bottom);
}

}  // namespace

namespace crt {

void open_conio() {
    int column, row;
    where(column, row);
    // The byte after the character is the attribute; masking off blink turns 0xCE into 0x4E.
    startup_attribute = *(cell(column, row) + 1) & 0x7F;
    attribute = startup_attribute;
    active = {1, 1, screen_columns, screen_rows};
    pending_scan = 0;
}

}  // namespace crt

void textcolor(int color) {
    // Keeps the background and replaces blink and foreground: 0x17 with colour 4 becomes 0x14.
    attribute = (attribute & 0x70) | (color & 0x8F);
}

void textbackground(int color) {
    // Only three bits are kept, so colour 9 acts as 1.
    attribute = (attribute & 0x8F) | ((color & 7) << 4);
}

void normvideo() {
    attribute = startup_attribute;
}

void window(int left, int top, int right, int bottom) {
    if (left < 1 || left > right || right > screen_columns) return;
    if (top < 1 || top > bottom || bottom > screen_rows) return;
    active = {left, top, right, bottom};
    move_to(left, top);
}

void clrscr() {
    const BlankRow blank;
    for (int row = active.top; row <= active.bottom; ++row) blank.put(row);
    move_to(active.left, active.top);
}

void gotoxy(int x, int y) {
    // In a window from column 11 to 20, x = 10 gives column 20, and x = 11 is ignored.
    const int column = active.left + x - 1;
    const int row = active.top + y - 1;
    if (x < 1 || column > active.right || y < 1 || row > active.bottom) return;
    move_to(column, row);
}

int cprintf(const char* format, ...) {
    char text[512];
    std::va_list args;
    va_start(args, format);
    const std::size_t length = crt::format16(text, sizeof text, format, args);
    va_end(args);

    int column, row;
    where(column, row);
    for (std::size_t i = 0; i < length; ++i) {
        const char ch = text[i];
        if (ch == '\r') {
            column = active.left;
        } else if (ch == '\n') {
            ++row;
        } else {
            if (column > active.right) {  // wrap before writing past the edge
                column = active.left;
                ++row;
            }
            if (row > active.bottom) {
                scroll_window();
                row = active.bottom;
            }
            BYTE* c = cell(column, row);
            c[0] = static_cast<BYTE>(ch);
            c[1] = attribute;
            ++column;
            continue;
        }
        if (row > active.bottom) {
            scroll_window();
            row = active.bottom;
        }
    }
    // Once the last column is filled, column is one past the edge and the wrap waits for another
    // character, so the cursor is held at the edge.
    move_to(column > active.right ? active.right : column, row);
    return static_cast<int>(length);
}

int kbhit() {
    if (pending_scan != 0) return 1;
    REGS regs;
    regs.h.ah = 0x01;  // is a key waiting? The BIOS answers once one is.
    crt::int86(0x16, &regs, &regs);
    return 1;
}

int getch() {
    if (pending_scan != 0) {
        const int scan = pending_scan;
        pending_scan = 0;
        return scan;
    }
    REGS regs;
    regs.h.ah = 0x00;  // read a key
    crt::int86(0x16, &regs, &regs);
    // A zero character marks an extended key: this call returns 0 and the next returns the scan
    // code.
    if (regs.h.al == 0) pending_scan = regs.h.ah;
    return regs.h.al;
}
