#include "host/terminal/terminal_host.h"

#include <curses.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/common/shown_screen.h"
#include "host/common/signal_watcher.h"
#include "host/exit_status.h"
#include "host/host_failure.h"
#include "host/render/frame_image.h"
#include "host/terminal/deferred_output.h"
#include "host/terminal/key_input.h"
#include "host/terminal/picture.h"
#include "host/terminal/terminal_session.h"
#include "host/terminal/text_screen.h"
#include "pc/hardware/keyboard.h"
#include "pc/hardware/video_adapter.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // the terminal has gone: the wait for keys ends the run
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

int poll_timeout(std::optional<Clock::time_point> deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<decltype(left)::rep>(left.count(), 0));
}

}  // namespace

struct TerminalHost::State {
    explicit State(PictureForm form) : picture(session.utf8(), form) {}

    // Ended in the reverse order: the output comes after the terminal is back.
    DeferredOutput output;
    // Before curses starts, which then leaves these signals alone.
    SignalWatcher signals{SIGWINCH, SIGCONT};
    TerminalSession session;
    // Whether the terminal is the session's controlling terminal, whose
    // end the kernel makes a hang-up.
    const bool controlling = tcgetsid(STDIN_FILENO) != -1;
    KeyInput input{STDIN_FILENO};
    TextScreen text{session.utf8()};
    PicturePainter picture;
    // The picture as written for the terminal's size, composed once for
    // each frame and size.
    ShownScreen frame;
    TerminalSize composed_size;
    std::string composed;

    // Shows the screen, writing only what changed unless the terminal was
    // `drawn_over` (resized, or back from being stopped).
    void show(const pc::VideoAdapter& video, bool drawn_over = false);
    // Takes keys into `keys` until `deadline` (none: no end) or, with
    // `until_key`, a key is buffered. A status when the run must end.
    std::optional<int> wait(pc::Keyboard& keys, const pc::VideoAdapter& video,
                            std::optional<Clock::time_point> deadline, bool until_key);
};

void TerminalHost::State::show(const pc::VideoAdapter& video, bool drawn_over) {
    if (!video.graphics()) {
        frame.forget();
        if (drawn_over) text.invalidate();
        text.draw(video);
        return;
    }
    const TerminalSize size = session.size();
    if (frame.changed(video) || size != composed_size) {
        composed = picture.compose(render::frame_image(video), size);
        composed_size = size;
    } else if (!drawn_over) {
        return;  // on the screen already
    }
    curs_set(0);
    write_all(STDOUT_FILENO, composed);
    text.invalidate();
}

std::optional<int> TerminalHost::State::wait(pc::Keyboard& keys, const pc::VideoAdapter& video,
                                             std::optional<Clock::time_point> deadline,
                                             bool until_key) {
    for (;;) {
        input.deliver(keys);
        if (until_key && !keys.empty()) return std::nullopt;
        pollfd fds[] = {{signals.fd(), POLLIN, 0}, {input.fd(), POLLIN, 0}};
        const int ready = poll(fds, 2, poll_timeout(deadline));
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("cannot wait for keys: ") + std::strerror(errno));
        }
        if (fds[0].revents != 0) {
            bool redraw = false;
            for (int signal : signals.take()) {
                if (const std::optional<int> status = ending_status(signal)) return status;
                redraw = true;
            }
            // Resized, or back from being stopped: the terminal may have
            // changed size or been drawn on meanwhile.
            if (redraw) {
                session.resize();
                show(video, true);
            }
        }
        if (fds[1].revents != 0 && !input.read()) {
            // The terminal has gone. The controlling terminal's end is a
            // hang-up, whose SIGHUP may come a moment after.
            if (controlling) return ending_status(SIGHUP);
            throw HostFailure("the terminal has gone away");
        }
        if (deadline && Clock::now() >= *deadline) {
            input.deliver(keys);
            return std::nullopt;
        }
    }
}

TerminalHost::TerminalHost(PictureForm form) : state_(std::make_unique<State>(form)) {}
TerminalHost::~TerminalHost() = default;

void TerminalHost::present(const pc::VideoAdapter& video) {
    state_->show(video);
}

std::optional<int> TerminalHost::pump(pc::Keyboard& keys, const pc::VideoAdapter& video,
                                      bool wait) {
    return state_->wait(keys, video, wait ? std::nullopt : std::optional(Clock::now()), wait);
}

std::optional<int> TerminalHost::pause(pc::Keyboard& keys, const pc::VideoAdapter& video,
                                       unsigned seconds) {
    return state_->wait(keys, video, Clock::now() + std::chrono::seconds(seconds), false);
}

void TerminalHost::standard_output(std::string_view text) {
    state_->output.append(text);
}

void TerminalHost::finished(const pc::VideoAdapter&, int) {}

}  // namespace host
