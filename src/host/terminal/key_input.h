#pragma once

#include <string>

#include "host/common/key_queue.h"

namespace host {

// The keys the person types at the terminal: bytes read from it, decoded,
// and held until the PC's keyboard buffer has room for them.
class KeyInput {
  public:
    explicit KeyInput(int fd) : fd_(fd) {}

    int fd() const { return fd_; }
    // Reads what the terminal has sent (call when poll() says so); false at
    // the end of input, when the terminal has gone.
    bool read();
    // Whether the bytes so far end in the start of an escape sequence.
    bool unfinished() const { return !bytes_.empty(); }
    // Nothing more came soon enough: an unfinished sequence is what it is.
    void finish() { decode(false); }
    // Moves keys into `keys` while it has room.
    void deliver(pc::Keyboard& keys) { keys_.deliver(keys); }

  private:
    void decode(bool more_may_follow);

    int fd_;
    std::string bytes_;
    KeyQueue keys_;
};

}  // namespace host
