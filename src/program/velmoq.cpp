#include "program/velmoq.h"

#include <cstddef>
#include <cstring>

#include "crt/conio.h"
#include "crt/dos.h"
#include "crt/stdio.h"
#include "crt/stdlib.h"
#include "program/find_fil.h"
#include "program/plothi.h"

namespace {

constexpr int KEY_ESC = 27;
constexpr BYTE TOP_LEFT_ORIGIN = 0b0010'0000;  // image descriptor bits
constexpr BYTE RIGHT_TO_LEFT = 0b0001'0000;
constexpr int MAX_ROW_BYTES = MAX_ROW_PIXELS * 4;

void show_header(const TGA* tga) {
    cprintf("\n\r  Header Description for Selected File");
    cprintf("\n\n\r Id Field: %d", tga->IDlen);
    cprintf("\n\r Color Map Type: %d", tga->ColorMapType);
    cprintf("\n\r Image Type: %d", tga->ImageType);
    cprintf("\n\r Color Map Origin: %d", tga->CMOrg);
    cprintf("\n\r Color Map Length: %d", tga->CMLen);
    cprintf("\n\r X-Offset: %d", tga->XOffset);
    cprintf("\n\r Y-Offset: %d", tga->YOffset);
    cprintf("\n\r X-Pitch: %d", tga->XSize);
    cprintf("\n\r Y-Pitch: %d", tga->YSize);
    cprintf("\n\r Bits Per Pixel: %d", tga->BitsPixel);
    cprintf("\n\r Image Description: %d", tga->ImageDesc);
    cprintf("\n\r Image ID Field: %d \n", tga->ImIDFld);
    cprintf("\n\n\r  <ESC> to Cancel, any other Key to Display");
    cprintf("\n\n\r When Display Complete, Press Any Key to return to Menu");
}

// Moves the stream to the first pixel: past the identification field and
// the colour map. Byte 18 is already read; when the pixels start there it
// goes back.
void skip_to_pixels(crt::FILE* fptr, const TGA* tga) {
    long skip = tga->IDlen + static_cast<long>(tga->CMLen) * ((tga->CMBits + 7) / 8);
    if (tga->ColorMapType == 0) skip = tga->IDlen;
    if (skip == 0) {
        crt::ungetc(tga->ImIDFld, fptr);
        return;
    }
    while (--skip > 0 && !crt::feof(fptr) && !crt::ferror(fptr)) crt::fgetc(fptr);
}

// Draws the pixels from the stream, a row at a time: from the stream's
// buffer where it holds the whole row, else read into a row buffer. A read
// error stops the drawing after the whole pixels read before it; bytes
// missing at the end of the file read as 255 and draw white.
void draw(crt::FILE* fptr, const TGA* tga, int bytes) {
    const int origin_at_top = tga->ImageDesc & TOP_LEFT_ORIGIN;
    const int right_to_left = tga->ImageDesc & RIGHT_TO_LEFT;
    const WORD xsize = tga->XSize;
    const WORD ysize = tga->YSize;
    const std::size_t row_bytes = static_cast<std::size_t>(xsize) * bytes;
    BYTE pixels[MAX_ROW_BYTES];
    WORD row, Y, count;

    for (row = 0; row < ysize; row++) {
        Y = origin_at_top ? row : ysize - 1 - row;
        const BYTE* from = crt::fread_in_place(row_bytes, fptr);
        count = xsize;
        if (from == nullptr) {
            from = pixels;
            const std::size_t got = crt::fread(pixels, 1, row_bytes, fptr);
            if (got < row_bytes) {
                if (crt::ferror(fptr)) {
                    count = static_cast<WORD>(got / bytes);
                } else {
                    std::memset(pixels + got, 255, row_bytes - got);
                }
            }
        }
        plot_file_row(right_to_left ? xsize - count : 0, Y, from, count, bytes, right_to_left);
        if (count < xsize) break;
    }
}

// Says why the file is not shown, and leaves that up for three seconds.
bool refuse(const char* reason) {
    crt::printf("%s", reason);
    crt::sleep(3);
    return false;
}

void display(crt::FILE* fptr, const TGA* tga) {
    if (!display_picture(fptr, tga)) return;
    while (getch() == 0) {
    }
}

}  // namespace

void read_header(crt::FILE* fptr, TGA* tga) {
    tga->IDlen = crt::fgetc(fptr);
    tga->ColorMapType = crt::fgetc(fptr);
    tga->ImageType = crt::fgetc(fptr);
    tga->CMOrg = crt::getw(fptr);
    tga->CMLen = crt::getw(fptr);
    tga->CMBits = crt::fgetc(fptr);
    tga->XOffset = crt::getw(fptr);
    tga->YOffset = crt::getw(fptr);
    tga->XSize = crt::getw(fptr);
    tga->YSize = crt::getw(fptr);
    tga->BitsPixel = crt::fgetc(fptr);
    tga->ImageDesc = crt::fgetc(fptr);
    tga->ImIDFld = crt::fgetc(fptr);
}

bool display_picture(crt::FILE* fptr, const TGA* tga) {
    int bytes;

    clrscr();
    End_Vid();
    if (tga->ImageType != 2) return refuse("This is not a TARGA type 2 image.");
    if (tga->XSize > 800 || tga->YSize > 600) {
        return refuse("HiColor Not Supported at Resolutions > 800 X 600.");
    }
    switch (tga->BitsPixel) {
        case 15:
        case 16:
            bytes = 2;
            break;
        case 24:
            bytes = 3;
            break;
        case 32:
            bytes = 4;
            break;
        default:
            return refuse("HiColor Display Needs 15, 16, 24 or 32 Bits Per Pixel.");
    }
    Set_Vid(tga->XSize > 640 || tga->YSize > 480 ? 0x113 : 0x110);
    skip_to_pixels(fptr, tga);
    draw(fptr, tga, bytes);
    return true;
}

void velmoq_main() {
    char pathname[80];
    char filename[80];
    crt::FILE* fptr;
    TGA tga;
    char status;

    textbackground(1);
    textcolor(15);
    window(1, 1, 80, 25);
    clrscr();
    gotoxy(20, 1);
    normvideo();
    cprintf("** VELMOQ TARGA 2 File Viewer v 1.0 **");
    normvideo();
    textcolor(15);
    gotoxy(1, 15);
    cprintf("\n\r  FULL PATH NAME WHERE TARGA FILES\n\r ");
    cprintf(" ARE LOCATED (Example: C:\\POV\\TGA\\ )  --> ");
    // The path must leave room in the buffers for its separator and a name.
    for (;;) {
        crt::gets(pathname, sizeof pathname);
        if (static_cast<int>(std::strlen(pathname)) <= MAX_DIR) break;
        cprintf("\r\n  That path is longer than %d characters; please type a shorter one.",
                MAX_DIR);
        cprintf("\r\n  --> ");
    }
    clrscr();

    for (;;) {
        std::strcpy(filename, pathname);
        fptr = Find_File(filename, TGA_FILES);
        clrscr();
        textcolor(15);
        if (fptr == nullptr) {
            End_Vid();
            crt::printf("\nNo File Selected.  Exiting...\n");
            crt::exit(0);
        }
        read_header(fptr, &tga);
        show_header(&tga);
        // The keyboard BIOS returns from kbhit only once a key is waiting,
        // so this wait costs no CPU.
        while (!kbhit()) {
        }
        status = static_cast<char>(getch());
        if (status != KEY_ESC) display(fptr, &tga);
        crt::fclose(fptr);
        End_Vid();
    }
}
