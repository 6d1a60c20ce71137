#include "host/terminal/terminal_display.h"

#include <curses.h>
#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/common/host_failure.h"
#include "host/common/report.h"
#include "host/common/write_all.h"
#include "host/render/frame_image.h"
#include "host/terminal/tmux_client.h"

namespace host {

namespace {

constexpr char gone_away[] = "the terminal has gone away";

// How long the terminal may take to answer what it can show: a terminal
// answers at once, also over a slow line; one that never answers holds
// the start up no longer.
constexpr std::chrono::milliseconds answer_bound{300};

// What the terminal shows, as it answers; inside tmux, which answers for
// itself, also as tmux says of the terminal outside it.
TerminalGraphics ask_graphics(TerminalInput& input) {
    // tmux and screen pass kitty's query on nowhere, and would take it for
    // a title.
    const bool tmux = inside_tmux();
    const TerminalAnswers answers = input.ask(STDOUT_FILENO, answer_bound, !tmux);
    return terminal_graphics(answers, tmux, tmux ? ask_tmux() : std::nullopt);
}

// Whether `a` and `b` are the same terminal.
bool same_terminal(int a, int b) {
    struct stat first;
    struct stat second;
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
           S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev;
}

}  // namespace

std::vector<std::string> TerminalDisplay::notices() const {
    std::vector<std::string> said;
    for (const std::string* notice : {&session_.notice(), &picture_.notice(), &graphics_.notice}) {
        if (!notice->empty()) said.push_back(*notice);
    }
    return said;
}

bool TerminalDisplay::hung_up() const {
    pollfd input{input_.fd(), 0, 0};
    return poll(&input, 1, 0) == 1 && (input.revents & POLLHUP) != 0;
}

void TerminalDisplay::say_gone() const {
    // Where standard error is that terminal, there is no one to tell.
    if (!same_terminal(STDERR_FILENO, input_.fd())) report(gone_away);
}

TerminalDisplay::TerminalDisplay(StandardOutput& output, PictureForm form, Colours colours)
    : output_(output),
      graphics_(ask_graphics(session_.input())),
      text_(session_.utf8(), colours),
      picture_(session_.utf8(), form, colours, graphics_) {
    output_.hold();
    // A terminal that stops reading (a stalled link) would hold a write,
    // curses' or the picture's, for as long as it reads nothing: an ending
    // signal sends the rest nowhere, so that the run ends.
    signals_.divert_on_end(STDOUT_FILENO);
}

TerminalDisplay::~TerminalDisplay() {
    // The terminal is handed back in its first state where it reads again
    // by then; else what is written goes nowhere, and only its line
    // settings are put back.
    signals_.take_back(std::chrono::milliseconds(500));
    remove_picture();
}

void TerminalDisplay::remove_picture() {
    if (!picture_shown_) return;
    write_all(STDOUT_FILENO, picture_.removal());
    picture_shown_ = false;
}

void TerminalDisplay::show(const pc::VideoAdapter& video, bool, bool changed) {
    if (!video.graphics()) {
        remove_picture();
        composed_.clear();
        text_.draw(video);
        return;
    }
    const TerminalSize size = session_.size();
    if (changed || composed_.empty() || size != composed_size_) {
        composed_ = picture_.compose(render::frame_image(video), size);
        composed_size_ = size;
    }
    curs_set(0);
    // A terminal that has gone takes nothing: the wait for keys ends the run.
    write_all(STDOUT_FILENO, composed_);
    picture_shown_ = true;
    text_.invalidate();
}

DisplayEvents TerminalDisplay::wait(Clock::time_point until, bool, KeyQueue& typed) {
    DisplayEvents events;
    for (;;) {
        // The keys typed while the terminal was asked wait in the second.
        pollfd fds[] = {
            {signals_.fd(), POLLIN, 0}, {input_.fd(), POLLIN, 0}, {input_.keys_fd(), POLLIN, 0}};
        const int ready = poll(fds, 3, milliseconds_until(until));
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("cannot wait for keys: ") + std::strerror(errno));
        }
        if (fds[0].revents != 0) {
            bool resumed = false;
            for (int signal : signals_.take()) {
                if ((events.end = ending_status(signal))) {
                    if (signal == SIGHUP && hung_up()) say_gone();
                    return events;
                }
                // Resized, or back from being stopped: the terminal may have
                // changed size or been drawn on meanwhile.
                events.redraw = true;
                resumed = resumed || signal == SIGCONT;
            }
            if (events.redraw) {
                session_.resize();
                text_.invalidate();
            }
            // Curses gave the terminal back as it was while the program was
            // stopped, and sets its keypad mode again only as it reads a key:
            // the first key typed would come in the other mode's sequences.
            if (resumed) input_.resume(typed);
        }
        if ((fds[1].revents != 0 || fds[2].revents != 0) && !input_.read(typed)) {
            // The terminal has gone. The controlling terminal's end is a
            // hang-up, whose SIGHUP may come a moment after.
            if (controlling_) {
                say_gone();
                events.end = ending_status(SIGHUP);
                return events;
            }
            throw HostFailure(gone_away);
        }
        return events;
    }
}

}  // namespace host
