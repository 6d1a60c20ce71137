#pragma once

// What a DOS compiler's <conio.h> gives a program: the text console and
// keyboard, with colours, a window, cursor positioning, formatted output and
// unechoed key input, on the adapter's text screen.

void textcolor(int color);
void textbackground(int color);
void normvideo();
void window(int left, int top, int right, int bottom);
void clrscr();
void gotoxy(int x, int y);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int kbhit();
int getch();

namespace crt {

// The library's start-up: the start-up attribute taken from the cell under
// the cursor, the window the whole screen, no extended key pending.
void open_conio();

}  // namespace crt
