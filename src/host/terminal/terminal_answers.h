#pragma once

#include <string>
#include <string_view>

namespace host {

// What the terminal said of itself when asked (terminal_query()).
struct TerminalAnswers {
    bool attributes = false;   // its device attributes came: it answered all it would
    bool sixels = false;       // among them, sixel graphics
    bool kitty = false;        // it answered kitty's graphics query
    std::string name;          // its name and version, where it said them
    int colour_registers = 0;  // sixel colour registers, 0 when not said
    int sixel_width = 0;       // the largest sixel picture, 0 when not said
    int sixel_height = 0;
};

// What VELMOQ asks a terminal, at once: kitty's graphics query of a 1x1
// image where `kitty`, the terminal's name and version, its sixel colour
// registers and largest sixel picture, and last its device attributes,
// which every VT100-like terminal answers, after all the rest.
std::string terminal_query(bool kitty);

// The terminal's answers taken out of what it sends, wherever they come
// among the keys typed and however the reads split them. The rest, the
// keys, goes on as it came.
class AnswerFilter {
  public:
    // Appends to `keys` what of `bytes` is typed; an answer begun at the end
    // is held for what follows.
    void feed(std::string_view bytes, std::string& keys);
    // Nothing more has come for a while: what is held goes on as keys where
    // it may be keys (ESC alone, Alt and a key, a key's sequence cut short),
    // else it stays held as the start of an answer still on its way.
    void pause(std::string& keys);
    // Whether the start of an answer, or what may be one, is held.
    bool holding() const { return !held_.empty(); }
    const TerminalAnswers& answers() const { return answers_; }

  private:
    // Whether what is held may still become an answer, is one whole, or is
    // keys.
    enum class Held { maybe, answer, keys };
    Held classify() const;
    void take_answer();

    std::string held_;
    TerminalAnswers answers_;
};

}  // namespace host
