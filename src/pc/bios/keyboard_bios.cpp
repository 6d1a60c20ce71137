#include "pc/bios/keyboard_bios.h"

namespace pc::bios {

namespace {

// AH=00h: the next key, waiting for one.
void read_key(Keyboard& keyboard, KeyWait& wait, REGS& out) {
    wait.wait_for_key();
    out.x.ax = keyboard.pop();
}

// AH=01h: is a key waiting? ZF clear and the key in AX, left buffered. A
// program that polls with nothing typed is idle: this waits for the person
// instead of letting it spin, so the answer is always "yes".
void check_key(Keyboard& keyboard, KeyWait& wait, const REGS& in, REGS& out) {
    wait.wait_for_key();
    out.x.ax = keyboard.peek();
    out.x.flags = in.x.flags & ~zero_flag;
}

}  // namespace

void keyboard_bios(Keyboard& keyboard, KeyWait& wait, const REGS& in, REGS& out) {
    out = in;
    switch (in.h.ah) {
        case 0x00:  // read key
            read_key(keyboard, wait, out);
            break;
        case 0x01:  // key status
            check_key(keyboard, wait, in, out);
            break;
        default:  // not provided: the registers come back as they went
            break;
    }
}

}  // namespace pc::bios
