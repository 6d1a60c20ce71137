#pragma once

#include <chrono>
#include <functional>

#include "pc/host.h"
#include "scratch_dir.h"

// The whole viewer shown on a real display host (the window, the terminal),
// its keys given one for each wait as the headless host gives them: the
// time from the key at the header screen of the only file in `dir` to the
// end of the present that shows its picture (for the window, the
// SDL_RenderPresent after the pass; for the terminal, the picture's last
// byte written).
std::chrono::nanoseconds header_key_to_picture(pc::Host& display,
                                               const testing_support::ScratchDir& dir);

// A pseudo-terminal of `columns` x `rows` cells of 10x20 pixels, of type
// xterm-256color in a UTF-8 locale, whose other end takes all that is
// written as fast as it comes: a terminal that costs nothing to draw on.
struct TerminalGeometry {
    int columns;
    int rows;
};

// Runs `body` in a child process whose standard input and output, and
// controlling terminal, are such a terminal; returns what `body` measured.
std::chrono::nanoseconds on_a_terminal(TerminalGeometry size,
                                       const std::function<std::chrono::nanoseconds()>& body);
