#pragma once

#include <chrono>
#include <cstdio>
#include <memory>

#include "host/common/unique_fd.h"
#include "host/terminal/terminal_answers.h"

namespace host {

// What the terminal sends, read from `fd`: its answers taken out wherever
// they come, the keys passed on, in order, through a pipe that curses reads
// and decodes (keys()).
class TerminalInput {
  public:
    explicit TerminalInput(int fd);  // throws std::runtime_error

    int fd() const { return fd_; }
    // The pipe's end that curses reads the keys from, and its descriptor,
    // readable while keys wait there.
    std::FILE* keys() const { return keys_.get(); }
    int keys_fd() const { return fileno(keys_.get()); }
    // Takes what the terminal has sent, without waiting for it (but for the
    // rest of an answer it began); false at the end of its input, when the
    // terminal has gone.
    bool take();
    // Writes terminal_query(`kitty`) to `out`, the same terminal, and waits
    // for the answers until the last of them has come or `bound` has passed.
    // Keys typed meanwhile are kept; answers that come later are dropped.
    TerminalAnswers ask(int out, std::chrono::milliseconds bound, bool kitty);

  private:
    struct Close {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    int fd_;
    std::unique_ptr<std::FILE, Close> keys_;
    UniqueFd to_keys_;
    AnswerFilter filter_;
};

}  // namespace host
