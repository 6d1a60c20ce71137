#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// Whether the terminal is tmux (or screen): TMUX is set, or TERM names one.
bool inside_tmux();

// What tmux says of the terminal outside it, that of the client it is
// shown on, and of the pane.
struct TmuxClient {
    std::string type;          // the outer terminal's TERM, #{client_termname}
    bool passthrough = false;  // the pane passes sequences through (allow-passthrough)
    std::string name;          // its name and version, where it told tmux (#{client_termtype})
};

// Whether a terminal of type `type` has kitty's graphics.
bool kitty_type(std::string_view type);

// Asks tmux, run as `tmux display-message -p` with argv of its own (no
// shell), for at most a moment; nothing when tmux does not answer in time.
// A kitty's name, which tmux learns a moment after the client attaches, is
// waited for as long.
std::optional<TmuxClient> ask_tmux();

// Reads display-message's line `said`: the type, the passthrough ("1" or
// "0", or "on", "all" or "off"), the name.
std::optional<TmuxClient> read_tmux_client(std::string_view said);

}  // namespace host
