#pragma once

#include <curses.h>
#include <termios.h>

#include <cstdio>
#include <string>

#include "host/terminal/terminal_input.h"

namespace host {

// The terminal's size in character cells and, where it tells, in pixels.
struct TerminalSize {
    int columns = 0;
    int rows = 0;
    int pixel_width = 0;  // 0 when unknown
    int pixel_height = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The character type of the C library, as the terminal's characters need it:
// set for the process's locale while this lives, then back as it was.
class LocaleGuard {
  public:
    LocaleGuard();
    ~LocaleGuard();
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    bool utf8() const { return utf8_; }

  private:
    std::string previous_;
    bool utf8_ = false;
};

// The terminal's line settings as they were, put back when this ends.
class TermiosGuard {
  public:
    explicit TermiosGuard(int fd);  // throws std::runtime_error
    ~TermiosGuard();
    TermiosGuard(const TermiosGuard&) = delete;
    TermiosGuard& operator=(const TermiosGuard&) = delete;

  private:
    int fd_;
    termios saved_;
};

// A curses screen on a terminal, drawn on `out` (standard output unless
// told), its keys read from `in` (standard input unless told):
// the alternate screen, keys unechoed and unbuffered (signals still come
// from the keyboard), output translated nowhere. Of the type TERM names
// unless `type`, or of xterm's where terminfo does not know that type
// (which notice() then says).
// Ends curses when it ends.
class CursesScreen {
  public:
    // Throws std::runtime_error.
    explicit CursesScreen(std::FILE* out = stdout, std::FILE* in = stdin,
                          const char* type = nullptr);
    ~CursesScreen();
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;

    // What the person should be told of how the terminal is drawn, if
    // anything: the stand-in for a type terminfo does not know.
    const std::string& notice() const { return notice_; }

  private:
    std::string notice_;
    SCREEN* screen_;
};

// The terminal taken over for drawing, and handed back in its first state
// however this ends.
class TerminalSession {
  public:
    TerminalSession();  // throws std::runtime_error
    bool utf8() const { return locale_.utf8(); }
    TerminalInput& input() { return input_; }
    const std::string& notice() const { return screen_.notice(); }
    TerminalSize size() const;
    // Tells curses the size the terminal has now (after SIGWINCH).
    void resize();

  private:
    // Set up in this order, handed back in the reverse.
    LocaleGuard locale_;
    TermiosGuard termios_;
    // Curses reads the keys it decodes from here, and sets the terminal's
    // modes on the one it draws on.
    TerminalInput input_;
    CursesScreen screen_;
};

}  // namespace host
