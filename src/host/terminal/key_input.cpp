#include "host/terminal/key_input.h"

#include <stdexcept>

#include "host/terminal/curses_keys.h"

namespace host {

namespace {

// How long the rest of a key's sequence may take to come after its ESC
// before the ESC counts as the key alone: long enough for a sequence to
// arrive whole, short enough for ESC to act at once.
constexpr int escape_delay_ms = 25;

// Keys as most terminals send them, also where the terminal's description
// names the sequence otherwise or not at all: Shift-TAB as xterm sends it
// (the Linux console's description makes it a key of its own), and Home and
// End as the VT220 did and tmux and PuTTY do.
constexpr struct {
    const char* sequence;
    int code;
} common_keys[] = {{"\033[Z", KEY_BTAB}, {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END}};

}  // namespace

KeyInput::KeyInput(TerminalInput& terminal) : terminal_(terminal), pad_(newpad(1, 1)) {
    if (!pad_) throw std::runtime_error("cannot read keys: curses made no pad");
    keypad(pad_.get(), TRUE);
    // Only what has come: the host waits in poll(), for signals too.
    nodelay(pad_.get(), TRUE);
    set_escdelay(escape_delay_ms);
    for (const auto& key : common_keys) {
        if (key_defined(key.sequence) != key.code) define_key(key.sequence, key.code);
    }
}

bool KeyInput::read(KeyQueue& typed) {
    const bool open = terminal_.take();
    for (int code; (code = wgetch(pad_.get())) != ERR;) {
        if (const std::optional<WORD> key = curses_bios_key(code)) typed.push(*key);
    }
    return open;
}

}  // namespace host
