#pragma once

#include <deque>

#include "pc/hardware/keyboard.h"

namespace host {

// Keys the person typed ahead, held until the PC's keyboard buffer (15 keys)
// has room for them, so that nothing typed quickly or pasted is lost.
class KeyQueue {
  public:
    void push(WORD key) { keys_.push_back(key); }
    bool empty() const { return keys_.empty(); }
    // Moves the oldest keys into `keyboard` while it has room.
    void deliver(pc::Keyboard& keyboard);

  private:
    std::deque<WORD> keys_;
};

}  // namespace host
