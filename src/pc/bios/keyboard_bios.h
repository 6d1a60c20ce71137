#pragma once

#include "pc/hardware/keyboard.h"
#include "pc/hardware/regs.h"

namespace pc::bios {

// How the keyboard BIOS waits for the person while its buffer is empty:
// the machine shows the screen and lets the host deliver keys.
class KeyWait {
  public:
    // Returns once at least one key is buffered.
    virtual void wait_for_key() = 0;

  protected:
    ~KeyWait() = default;
};

// Interrupt 16h, the keyboard BIOS.
void keyboard_bios(Keyboard& keyboard, KeyWait& wait, const REGS& in, REGS& out);

}  // namespace pc::bios
