/*
 * Drives the console calls on a loaded program and checks the cells and cursor they leave in its
 * video adapter, then the keys they return. The fixture holds a new program for each test, which
 * is expected to start with attribute 0x07 and the whole screen as its window. Its helpers take
 * the calls' 1-based coordinates and turn them into the adapter's 0-based ones.
 */
#include <gtest/gtest.h>

#include "crt/conio.h"
#include "viewer_harness.h"

namespace {

using testing_support::LoadedProgram;

struct Console : ::testing::Test {
    LoadedProgram program;

    BYTE attr(int column, int row) { return program.video().attribute(column - 1, row - 1); }
    char ch(int column, int row) { return program.video().character(column - 1, row - 1); }
    std::pair<int, int> cursor() {
        auto c = program.video().cursor();
        return {c.column + 1, c.row + 1};
    }
};

TEST_F(Console, AttributeArithmetic) {
    struct Case {
        void (*step)();
        BYTE expected;
    } cases[] = {
        {[] { textbackground(1); }, 0x17}, {[] { textcolor(15); }, 0x1F},
        {[] { textcolor(4); }, 0x14},      {[] { textbackground(9); }, 0x14},
        {[] { textcolor(0x8F); }, 0x9F},   {[] { normvideo(); }, 0x07},
        {[] { textbackground(6); }, 0x67},
    };
    // The steps build on each other: from 0x07, background 1 gives 0x17, then foreground 15 gives
    // 0x1F. Clearing puts the current attribute into a cell where it can be read.
    for (const Case& c : cases) {
        c.step();
        clrscr();
        EXPECT_EQ(attr(80, 25), c.expected);
    }
}

TEST_F(Console, NormvideoAfterABlueClearGivesTheStartupBackground) {
    textbackground(1);
    textcolor(15);
    clrscr();
    normvideo();
    cprintf("X");
    // normvideo affects later output only, so the X gets 0x07 and its neighbour keeps the clear's
    // 0x1F.
    EXPECT_EQ(attr(1, 1), 0x07);
    EXPECT_EQ(attr(2, 1), 0x1F);
}

TEST_F(Console, StartupAttributeIsTheCellUnderTheCursorWithoutBlink) {
    LoadedProgram other;
    // The attribute byte of the cell at 0-based column 3, row 2, where the cursor is put next.
    other.video().text()[(2 * 80 + 3) * 2 + 1] = 0xCE;
    other.video().set_cursor({3, 2});
    crt::open_conio();
    normvideo();
    clrscr();
    EXPECT_EQ(other.video().attribute(0, 0), 0x4E);
}

TEST_F(Console, GotoxyOutsideTheWindowLeavesTheCursor) {
    gotoxy(10, 5);
    gotoxy(81, 1);
    gotoxy(0, 5);
    gotoxy(5, 26);
    EXPECT_EQ(cursor(), std::make_pair(10, 5));
    window(11, 6, 20, 10);
    EXPECT_EQ(cursor(), std::make_pair(11, 6));
    gotoxy(11, 1);  // column 11 of a 10-wide window
    EXPECT_EQ(cursor(), std::make_pair(11, 6));
    gotoxy(10, 5);
    // 11 + 10 - 1 = 20 and 6 + 5 - 1 = 10, the window's last cell.
    EXPECT_EQ(cursor(), std::make_pair(20, 10));
}

TEST_F(Console, WindowIgnoresBadCorners) {
    gotoxy(7, 7);
    window(0, 1, 80, 25);
    window(1, 1, 81, 25);
    window(10, 1, 9, 25);
    window(1, 5, 80, 4);
    EXPECT_EQ(cursor(), std::make_pair(7, 7));
}

TEST_F(Console, ClippingWrappingAndScrollingStayInTheWindow) {
    textbackground(1);
    textcolor(15);
    clrscr();
    window(11, 6, 15, 7);  // 5 columns, 2 rows
    textbackground(4);
    clrscr();
    cprintf("abcdefgh");  // wraps at the window's edge
    EXPECT_EQ(ch(11, 6), 'a');
    EXPECT_EQ(ch(15, 6), 'e');
    EXPECT_EQ(ch(11, 7), 'f');
    EXPECT_EQ(ch(16, 6), ' ');
    EXPECT_EQ(attr(16, 6), 0x1F);  // outside: untouched
    cprintf("\n");                 // below the last row: the window scrolls
    EXPECT_EQ(ch(11, 6), 'f');
    EXPECT_EQ(ch(11, 7), ' ');
    EXPECT_EQ(attr(11, 7), 0x4F);
    EXPECT_EQ(cursor(), std::make_pair(14, 7));  // "\n" keeps the column
    cprintf("\rZ");
    EXPECT_EQ(ch(11, 7), 'Z');
}

TEST_F(Console, NewlineOnTheLastRowScrollsTheScreen) {
    gotoxy(1, 1);
    cprintf("top");
    gotoxy(1, 2);
    cprintf("second");
    gotoxy(30, 25);
    cprintf("last\n");
    EXPECT_EQ(ch(1, 1), 's');
    EXPECT_EQ(ch(30, 24), 'l');
    EXPECT_EQ(ch(30, 25), ' ');
    // The four letters end at column 33, and the newline leaves the column at 34.
    EXPECT_EQ(cursor(), std::make_pair(34, 25));
}

TEST_F(Console, FormatsLikeTheSixteenBitLibrary) {
    // As a signed 16-bit value 40000 is 40000 - 65536 = -25536, while the byte stays 255.
    cprintf("%d %d|%13s|", static_cast<WORD>(40000), static_cast<BYTE>(255), "PIC.TGA");
    EXPECT_EQ(program.video().text()[0], '-');
    std::string row;
    for (int c = 1; c <= 29; ++c) row += ch(c, 1);
    EXPECT_EQ(row, "-25536 255|      PIC.TGA|    ");
}

TEST(ConsoleKeys, ExtendedKeysArriveAsZeroThenTheScanCode) {
    // The length is given because the string holds a 0 byte, which would otherwise end it.
    LoadedProgram program(std::string("a\0\x0f\x1b", 4));
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 0);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 15);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 27);
}

}  // namespace
