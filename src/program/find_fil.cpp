/*
 * Shows the matching files as a text-mode menu and turns the user's choice into an open stream.
 * Names and screen positions sit in two parallel arrays, and one index into both marks the
 * highlighted entry. Each pass of the key loop repaints the old entry in white, moves the index
 * and paints the new one in red. `path` doubles as workspace: the separator and the chosen name
 * are appended to it, so its buffer needs room for both.
 */
#include "program/find_fil.h"

#include <cstring>

#include "crt/conio.h"
#include "crt/dir.h"
#include "crt/stdlib.h"
#include "program/plothi.h"

namespace {

constexpr int FIRST_ROW = 3;
constexpr int LAST_ROW = 22;
constexpr int COLUMN_STEP = 13;

constexpr int KEY_TAB = 9;
constexpr int KEY_RETURN = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_SHIFT_TAB = 15;  // scan code, after a 0

}  // namespace

crt::FILE* Find_File(char* path, const char* filespec) {
    char fullpath[80];
    char filename[MAX_FILES][14];
    int XY[MAX_FILES][2];
    crt::ffblk ffblk;
    int maxfiles, cnt;
    int curX = 1, curY = FIRST_ROW;
    // Matches none of the keys tested below, so the first pass only highlights entry 0.
    int status = 'Q';
    crt::FILE* fptr;

    curoff();

    // An empty path searches the current directory.
    int len = static_cast<int>(std::strlen(path));
    // The length test comes first, so that an empty path never reads path[-1].
    if (len > 0 && path[len - 1] != '\\' && path[len - 1] != '/') std::strcat(path, "\\");
    std::strcpy(fullpath, path);
    std::strcat(fullpath, filespec);

    if (crt::findfirst(fullpath, &ffblk, 0) != 0) {
        curon();
        return nullptr;
    }
    maxfiles = 0;
    do {
        std::strcpy(filename[maxfiles], ffblk.ff_name);
        ++maxfiles;
    } while (maxfiles < MAX_FILES && crt::findnext(&ffblk) == 0);
    // From a count to the last index: three files give 2, and TAB from entry 2 wraps to 0.
    --maxfiles;

    textbackground(1);
    textcolor(15);
    clrscr();
    normvideo();
    gotoxy(15, 1);
    cprintf("Current Path = %s\r\n", fullpath);
    window(1, 1, 80, 25);

    int x = 1, y = FIRST_ROW;
    for (cnt = 0; cnt <= maxfiles; ++cnt) {
        gotoxy(x, y);
        XY[cnt][0] = x;
        XY[cnt][1] = y;
        cprintf("%13s\r\n", filename[cnt]);
        // Entries 0 to 19 fill rows 3 to 22 at column 1; entry 20 starts again at row 3, column
        // 14.
        if (++y > LAST_ROW) {
            y = FIRST_ROW;
            x += COLUMN_STEP;
        }
    }
    gotoxy(3, 24);
    cprintf("<TAB> Next  <SHIFT><TAB> Previous  <RETURN> Select File  <ESC> Exit VELMOQ ");

    cnt = 0;
    while (status != KEY_RETURN && status != KEY_ESC) {
        gotoxy(curX, curY);
        textcolor(15);
        cprintf("%13s", filename[cnt]);
        if (status == KEY_TAB) {
            if (++cnt > maxfiles) cnt = 0;
        }
        // A special key arrives as a 0 and then its scan code. The getch at the end of the pass
        // overwrites that code, so one equal to 13 or 27 does not end the loop.
        if (status == 0 && kbhit()) {
            status = getch();
            if (status == KEY_SHIFT_TAB) {
                if (--cnt < 0) cnt = maxfiles;
            }
        }
        textcolor(4);
        curX = XY[cnt][0];
        curY = XY[cnt][1];
        gotoxy(curX, curY);
        cprintf("%13s\r\n", filename[cnt]);
        status = getch();
    }

    curon();
    textbackground(1);
    textcolor(15);
    clrscr();
    if (status == KEY_ESC) return nullptr;

    std::strcat(path, filename[cnt]);
    fptr = crt::fopen(path, "rb");
    if (fptr == nullptr) {
        // Back to text mode first, so that the message is printed after the mode set.
        End_Vid();
        crt::printf("\nCannot open %s: %s\n", path, crt::open_error());
        crt::exit(1);
    }
    path[0] = '\0';
    return fptr;
}
