#include "host/terminal/terminal_session.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace host {

LocaleGuard::LocaleGuard() : previous_(std::setlocale(LC_CTYPE, nullptr)) {
    std::setlocale(LC_CTYPE, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

LocaleGuard::~LocaleGuard() {
    std::setlocale(LC_CTYPE, previous_.c_str());
}

TermiosGuard::TermiosGuard(int fd) : fd_(fd) {
    if (tcgetattr(fd_, &saved_) != 0) {
        throw std::runtime_error(std::string("cannot read the terminal's settings: ") +
                                 std::strerror(errno));
    }
}

TermiosGuard::~TermiosGuard() {
    tcsetattr(fd_, TCSADRAIN, &saved_);
}

CursesScreen::CursesScreen(std::FILE* out, std::FILE* in, const char* type)
    : screen_(newterm(type, out, in)) {
    if (screen_ == nullptr) {
        const char* term = type != nullptr ? type : std::getenv("TERM");
        throw std::runtime_error(std::string("cannot draw on a terminal of type ") +
                                 (term != nullptr ? term : "(none)"));
    }
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // An update is written whole even when keys are waiting: the screen
    // might not be drawn again before the next key.
    typeahead(-1);
}

CursesScreen::~CursesScreen() {
    endwin();
    delscreen(screen_);
}

TerminalSession::TerminalSession() : termios_(STDIN_FILENO) {}

TerminalSize TerminalSession::size() const {
    TerminalSize size{COLS, LINES, 0, 0};
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        size = {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
    }
    return size;
}

void TerminalSession::resize() {
    const TerminalSize now = size();
    resize_term(now.rows, now.columns);
}

}  // namespace host
