#include "crt/dos.h"

#include "crt/stdio.h"

namespace crt {

int int86(int number, REGS* in, REGS* out) {
    // What the program wrote comes out before the BIOS changes the screen
    // or waits for a key.
    flush_stdout();
    const REGS request = *in;  // in and out may be the same record
    machine().interrupt(number, request, *out);
    return out->x.ax;
}

BYTE* text_screen() {
    return machine().video().text();
}

void sleep(unsigned seconds) {
    flush_stdout();
    machine().pause(seconds);
}

}  // namespace crt
