#include "host/terminal/terminal_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "host/common/write_all.h"

namespace host {

namespace {

// How long the rest of an answer may take to come after its start (and an
// ESC alone waits to be a key): the pieces of one answer come together,
// however slow the line, as the terminal writes each at once.
constexpr int answer_gap_ms = 50;

}  // namespace

TerminalInput::TerminalInput(int fd) : fd_(fd) {
    Pipe pipe = make_pipe(O_CLOEXEC | O_NONBLOCK);
    keys_.reset(fdopen(pipe.read.get(), "r"));
    if (!keys_) throw std::runtime_error("cannot read keys: no stream for the pipe");
    pipe.read.release();
    to_keys_ = std::move(pipe.write);
}

bool TerminalInput::take() {
    std::string keys;
    bool open = true;
    for (;;) {
        pollfd input{fd_, POLLIN, 0};
        const int ready = poll(&input, 1, filter_.holding() ? answer_gap_ms : 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            filter_.pause(keys);
            break;
        }
        char buffer[4096];
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            open = false;
            break;
        }
        filter_.feed({buffer, static_cast<std::size_t>(got)}, keys);
        if (!filter_.holding()) break;
    }
    // The pipe holds far more keys than are ever typed ahead; a full one,
    // which no one reads, drops the rest.
    write_all(to_keys_.get(), keys);
    return open;
}

TerminalAnswers TerminalInput::ask(int out, std::chrono::milliseconds bound, bool kitty) {
    using Clock = std::chrono::steady_clock;
    // A terminal that has gone takes nothing: the keys' end says so.
    write_all(out, terminal_query(kitty));
    const Clock::time_point deadline = Clock::now() + bound;
    while (!filter_.answers().attributes) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd input{fd_, POLLIN, 0};
        const int ready = poll(&input, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !take()) break;
    }
    return filter_.answers();
}

}  // namespace host
