#include "crt/dos.h"

#include "crt/stdio.h"

namespace dos {

int int86(int number, REGS* in, REGS* out) {
    // What the program wrote comes out before the BIOS changes the screen
    // or waits for a key.
    crt::flush_stdout();
    const REGS request = *in;  // in and out may be the same record
    crt::machine().interrupt(number, request, *out);
    return out->x.ax;
}

BYTE* text_screen() {
    return crt::machine().video().text();
}

void sleep(unsigned seconds) {
    crt::flush_stdout();
    crt::machine().pause(seconds);
}

}  // namespace dos
