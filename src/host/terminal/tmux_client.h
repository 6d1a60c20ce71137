#pragma once

#include <optional>
#include <string>

namespace host {

// Whether the terminal is tmux (or screen): TMUX is set, or TERM names one.
bool inside_tmux();

// What tmux says of the terminal outside it, that of the client it is
// shown on, and of the pane.
struct TmuxClient {
    std::string type;          // the outer terminal's TERM, #{client_termname}
    bool passthrough = false;  // the pane passes sequences through (allow-passthrough)
};

// Asks tmux, run as `tmux display-message -p` with argv of its own (no
// shell), for at most a moment; nothing when tmux does not answer in time.
std::optional<TmuxClient> ask_tmux();

// Reads display-message's line `said` ("type on|off|all").
std::optional<TmuxClient> read_tmux_client(const std::string& said);

}  // namespace host
