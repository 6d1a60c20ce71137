#include "program/velmoq.h"

#include <cstring>

#include "crt/dos.h"
#include "crt/stdio.h"
#include "crt/stdlib.h"
#include "program/console.h"
#include "program/display_pass.h"
#include "program/find_fil.h"
#include "program/plothi.h"

namespace {

constexpr int KEY_ESC = 27;
constexpr BYTE TOP_LEFT_ORIGIN = 0b0010'0000;  // image descriptor bits
constexpr BYTE RIGHT_TO_LEFT = 0b0001'0000;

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
void skip_to_pixels(dos::FILE* fptr, const TGA* tga) {
    long skip = tga->IDlen + static_cast<long>(tga->CMLen) * ((tga->CMBits + 7) / 8);
    if (tga->ColorMapType == 0) skip = tga->IDlen;
    if (skip == 0) {
        dos::ungetc(tga->ImIDFld, fptr);
        return;
    }
    while (--skip > 0 && !dos::feof(fptr) && !dos::ferror(fptr)) dos::fgetc(fptr);
}

// Draws the pixels from the stream. A read error stops the drawing; bytes
// missing at the end of the file read as 255 and draw white.
void draw(dos::FILE* fptr, const TGA* tga, int bytes) {
    const int origin_at_top = tga->ImageDesc & TOP_LEFT_ORIGIN;
    const int right_to_left = tga->ImageDesc & RIGHT_TO_LEFT;
    // Copies of the sizes: the pixel writes could otherwise change them.
    const WORD xsize = tga->XSize;
    const WORD ysize = tga->YSize;
    WORD X, Y, row, col;
    BYTE bGreen, bRed, bBlue;
    WORD wColor;

    for (row = 0; row < ysize; row++) {
        Y = origin_at_top ? row : ysize - 1 - row;
        for (col = 0; col < xsize; col++) {
            X = right_to_left ? xsize - 1 - col : col;
            if (dos::ferror(fptr)) break;
            bBlue = dos::fgetc(fptr);
            if (dos::ferror(fptr)) break;
            if (bytes == 2) {
                // 5:5:5 already; bit 15 is an attribute bit, not colour.
                wColor = (bBlue | dos::fgetc(fptr) << 8) & 0x7FFF;
            } else {
                bGreen = dos::fgetc(fptr);
                if (dos::ferror(fptr)) break;
                bRed = dos::fgetc(fptr);
                if (bytes == 4) dos::fgetc(fptr);  // alpha, not shown
                wColor = HiColor(bRed, bGreen, bBlue);
            }
            plot(X, Y, wColor);
        }
    }
}

// Says why the file is not shown, and leaves that up for three seconds.
bool refuse(const char* reason) {
    dos::printf("%s", reason);
    dos::sleep(3);
    return false;
}

void display(dos::FILE* fptr, const TGA* tga) {
    if (!display_picture(fptr, tga)) return;
    while (getch() == 0) {
    }
}

}  // namespace

void read_header(dos::FILE* fptr, TGA* tga) {
    tga->IDlen = dos::fgetc(fptr);
    tga->ColorMapType = dos::fgetc(fptr);
    tga->ImageType = dos::fgetc(fptr);
    tga->CMOrg = dos::getw(fptr);
    tga->CMLen = dos::getw(fptr);
    tga->CMBits = dos::fgetc(fptr);
    tga->XOffset = dos::getw(fptr);
    tga->YOffset = dos::getw(fptr);
    tga->XSize = dos::getw(fptr);
    tga->YSize = dos::getw(fptr);
    tga->BitsPixel = dos::fgetc(fptr);
    tga->ImageDesc = dos::fgetc(fptr);
    tga->ImIDFld = dos::fgetc(fptr);
}

bool display_picture(dos::FILE* fptr, const TGA* tga) {
    int bytes;

    clrscr();
    End_Vid();
    if (tga->ImageType != 2) return refuse("This is not a TARGA type 2 image.");
    if (tga->XSize > 800 || tga->YSize > 600) {
        return refuse("HiColor Not Supported at Resolutions > 800 X 600.");
    }
    switch (tga->BitsPixel) {
        case 15:
        case 16: bytes = 2; break;
        case 24: bytes = 3; break;
        case 32: bytes = 4; break;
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
    dos::FILE* fptr;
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
        dos::gets(pathname, sizeof pathname);
        if (static_cast<int>(std::strlen(pathname)) <= MAX_DIR) break;
        cprintf("\r\n  That path is longer than %d characters; please type a shorter one.", MAX_DIR);
        cprintf("\r\n  --> ");
    }
    clrscr();

    for (;;) {
        std::strcpy(filename, pathname);
        fptr = Find_File(filename, "*.tga");
        clrscr();
        textcolor(15);
        if (fptr == nullptr) {
            End_Vid();
            dos::printf("\nNo File Selected.  Exiting...\n");
            dos::exit(0);
        }
        read_header(fptr, &tga);
        show_header(&tga);
        // The keyboard BIOS returns from kbhit only once a key is waiting,
        // so this wait costs no CPU.
        while (!kbhit()) {
        }
        status = static_cast<char>(getch());
        if (status != KEY_ESC) display(fptr, &tga);
        dos::fclose(fptr);
        End_Vid();
    }
}
