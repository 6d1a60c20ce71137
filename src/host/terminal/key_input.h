#pragma once

#include <curses.h>

#include <memory>

#include "host/common/key_queue.h"

namespace host {

// The keys the person types at the terminal, as curses decodes them from
// the sequences its terminal description names. Needs curses started on
// the terminal that `fd` reads, and ends before it.
class KeyInput {
  public:
    explicit KeyInput(int fd);  // throws std::runtime_error

    int fd() const { return fd_; }
    // Takes what the terminal has sent into `typed` (call when poll() says
    // so); false when nothing came: at the end of input, when the terminal
    // has gone.
    bool read(KeyQueue& typed);
    // Back from being stopped: puts the terminal in keypad mode again, as
    // at the start, and takes into `typed` what it sent meanwhile.
    void resume(KeyQueue& typed) { read(typed); }

  private:
    struct Delete {
        void operator()(WINDOW* window) const { delwin(window); }
    };

    int fd_;
    // Keys are read from a pad: reading from a window would first draw it.
    std::unique_ptr<WINDOW, Delete> pad_;
};

}  // namespace host
