#pragma once

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/common/interactive_display.h"
#include "host/common/signal_watcher.h"
#include "host/common/standard_output.h"
#include "host/terminal/key_input.h"
#include "host/terminal/picture.h"
#include "host/terminal/terminal_session.h"
#include "host/terminal/text_screen.h"

namespace host {

// The emulated PC in the terminal: the text screen drawn with ncurses, a
// graphics mode with libchafa, keys from the terminal and signals. Takes
// the terminal over for its lifetime and hands it back in its first state
// however the run ends.
class TerminalDisplay final : public InteractiveDisplay {
  public:
    // Throws std::runtime_error when the terminal cannot be taken over.
    // The program's standard output, which outlives it, is held for as
    // long as the terminal is drawn on.
    explicit TerminalDisplay(StandardOutput& output, PictureForm form = PictureForm::best,
                             Colours colours = Colours::automatic);
    // Takes the last picture off the screen, where it would stay, and
    // hands the terminal back (see divert_on_end).
    ~TerminalDisplay() override;
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    // What the person should be told of how the terminal is drawn: the
    // stand-in for a type terminfo does not know, the colours chosen, how
    // tmux would pass the picture on.
    std::vector<std::string> notices() const;

    // The terminal blinks its own cursor.
    bool draws_blink() const override { return false; }
    DisplayEvents wait(Clock::time_point until, bool for_key, KeyQueue& typed) override;
    void show(const pc::VideoAdapter& video, bool cursor_on, bool changed) override;
    void standard_output(std::string_view text) override { output_.write(text); }

  private:
    // Whether the terminal has hung up.
    bool hung_up() const;
    // Tells the person that the controlling terminal has gone, where
    // standard error is elsewhere and can say it.
    void say_gone() const;
    // Takes the picture shown last off the screen.
    void remove_picture();

    StandardOutput& output_;
    // Before curses starts, which then leaves these signals alone.
    SignalWatcher signals_{SIGWINCH, SIGCONT};
    TerminalSession session_;
    // Whether the terminal is the session's controlling terminal, whose
    // end the kernel makes a hang-up.
    const bool controlling_ = tcgetsid(STDIN_FILENO) != -1;
    KeyInput input_{session_.input()};
    // What the terminal shows, as it says when asked.
    const TerminalGraphics graphics_;
    TextScreen text_;
    PicturePainter picture_;
    bool picture_shown_ = false;
    // The picture as written for the terminal's size, composed once for
    // each frame and size.
    TerminalSize composed_size_;
    std::string composed_;
};

}  // namespace host
