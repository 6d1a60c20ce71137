#pragma once

#include <array>
#include <cstddef>

#include "pc/hardware/types.h"

namespace pc {

// A BIOS key: scan code in the high byte, ASCII code in the low byte (0 for
// an extended key such as an arrow or Shift-TAB).
constexpr WORD bios_key(BYTE scan, BYTE ascii) {
    return static_cast<WORD>(scan << 8 | ascii);
}

// The BIOS key of an ASCII character as a US keyboard gives it.
WORD ascii_key(BYTE ascii);

// Scan codes of the extended keys the hosts deliver.
namespace scan {
inline constexpr BYTE shift_tab = 15;
inline constexpr BYTE f1 = 59;  // F1..F10 are 59..68
inline constexpr BYTE home = 71, up = 72, page_up = 73, left = 75, right = 77;
inline constexpr BYTE end = 79, down = 80, page_down = 81, del = 83;
}  // namespace scan

// The BIOS keyboard buffer: a ring of 15 keys, as on the PC. A key typed
// into a full buffer is lost (the real machine beeps).
class Keyboard {
  public:
    static constexpr std::size_t capacity = 15;

    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == capacity; }
    std::size_t size() const { return count_; }

    // Returns false when the buffer was full and the key was dropped.
    bool push(WORD key);
    WORD peek() const;  // only when not empty
    WORD pop();         // only when not empty

  private:
    std::array<WORD, capacity> ring_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace pc
