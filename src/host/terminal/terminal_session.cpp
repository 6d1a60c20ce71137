#include "host/terminal/terminal_session.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "host/terminal/terminfo.h"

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

namespace {

// Descriptions that stand in for a terminal that terminfo does not know
// (kitty, foot and others whose descriptions come in packages of their own):
// every such terminal draws text, colours and keys as these say.
constexpr const char* stand_ins[] = {"xterm-256color", "xterm"};

// A curses screen of `type` (TERM when null), or of the first stand-in
// that terminfo describes when it does not describe that type; then
// `notice` says so.
SCREEN* new_screen(std::FILE* out, std::FILE* in, const char* type, std::string& notice) {
    const char* term = type != nullptr ? type : std::getenv("TERM");
    const std::string name = term != nullptr ? term : "(none)";
    const char* drawn_as = type;
    if (!terminfo_describes(type)) {
        const auto known = std::find_if(std::begin(stand_ins), std::end(stand_ins),
                                        [](const char* t) { return terminfo_describes(t); });
        if (known == std::end(stand_ins)) {
            throw std::runtime_error("cannot draw on a terminal of type " + name +
                                     ": terminfo describes neither it nor xterm");
        }
        drawn_as = *known;
        notice = "terminfo has no description of the terminal " + name + "; drawing as " + drawn_as;
    }
    SCREEN* const screen = newterm(drawn_as, out, in);
    if (screen == nullptr) throw std::runtime_error("cannot draw on a terminal of type " + name);
    return screen;
}

}  // namespace

CursesScreen::CursesScreen(std::FILE* out, std::FILE* in, const char* type)
    : screen_(new_screen(out, in, type, notice_)) {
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

TerminalSession::TerminalSession()
    : termios_(STDIN_FILENO), input_(STDIN_FILENO), screen_(stdout, input_.keys()) {}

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
