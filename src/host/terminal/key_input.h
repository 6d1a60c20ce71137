#pragma once

#include <curses.h>

#include <memory>

#include "host/common/key_queue.h"
#include "host/terminal/terminal_input.h"

namespace host {

// The keys the person types at the terminal, as curses decodes them from
// the sequences its terminal description names. Needs curses started on
// `terminal`'s keys, and ends before it.
class KeyInput {
  public:
    explicit KeyInput(TerminalInput& terminal);  // throws std::runtime_error

    // The terminal's descriptor, and the one readable while keys it sent
    // wait to be decoded.
    int fd() const { return terminal_.fd(); }
    int keys_fd() const { return terminal_.keys_fd(); }
    // Takes what the terminal has sent into `typed` (call when poll() says
    // so on either); false at the end of input, when the terminal has gone.
    bool read(KeyQueue& typed);
    // Back from being stopped: puts the terminal in keypad mode again, as
    // at the start, and takes into `typed` what it sent meanwhile.
    void resume(KeyQueue& typed) { read(typed); }

  private:
    struct Delete {
        void operator()(WINDOW* window) const { delwin(window); }
    };

    TerminalInput& terminal_;
    // Keys are read from a pad: reading from a window would first draw it.
    std::unique_ptr<WINDOW, Delete> pad_;
};

}  // namespace host
