#pragma once

// The text console and keyboard: colours, a window, cursor positioning,
// formatted output and unechoed key input, on the adapter's text screen.

// Takes the start-up attribute from the cell under the cursor; called once
// as the program starts, before any other console operation.
void console_startup();

void textcolor(int color);
void textbackground(int color);
void normvideo();
void window(int left, int top, int right, int bottom);
void clrscr();
void gotoxy(int x, int y);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int kbhit();
int getch();
