/*
 * Builds BIOS key words and queues them in a ring, oldest first, with a head index and a count
 * locating both ends.
 */
#include "pc/hardware/keyboard.h"

namespace pc {

WORD ascii_key(BYTE ascii) {
    switch (ascii) {
        case 8:
            return bios_key(0x0E, ascii);  // BACKSPACE
        case 9:
            return bios_key(0x0F, ascii);  // TAB
        case 13:
            return bios_key(0x1C, ascii);  // RETURN
        case 27:
            return bios_key(0x01, ascii);  // ESC
        case ' ':
            return bios_key(0x39, ascii);
        default:
            return bios_key(0, ascii);  // as typed with Alt and the keypad
    }
}

bool Keyboard::push(WORD key) {
    if (full()) return false;
    // The free slot follows the newest key, wrapping round: head 13 with 4 keys held writes slot
    // 2.
    ring_[(head_ + count_) % capacity] = key;
    ++count_;
    return true;
}

WORD Keyboard::peek() const {
    return ring_[head_];
}

WORD Keyboard::pop() {
    WORD key = ring_[head_];
    head_ = (head_ + 1) % capacity;
    // The count is unsigned and would wrap round if the ring were empty.
    --count_;
    return key;
}

}  // namespace pc
