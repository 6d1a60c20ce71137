#include "bench/display_runs.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/headless/key_script.h"
#include "host/run/run.h"
#include "pc/hardware/keyboard.h"

namespace {

using Clock = std::chrono::steady_clock;

// Gives the display's own keys no say: the script's key number `timed`
// (from 1) starts the clock, and the present after it stops it.
class ScriptedDisplay final : public pc::Host {
  public:
    ScriptedDisplay(pc::Host& display, const std::string& keys, std::size_t timed)
        : display_(display), script_(keys), timed_(timed) {}

    void present(const pc::VideoAdapter& video) override {
        display_.present(video);
        if (pressed_ && !shown_) shown_ = Clock::now() - *pressed_;
    }
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override {
        // The display is served as between keys, without waiting for one.
        if (const std::optional<int> status = display_.pump(keys, video, false)) return status;
        if (!wait || !keys.empty()) return std::nullopt;
        const host::ScriptKey next = script_.next();
        if (next.ended) return next.ended;
        keys.push(next.key);
        if (++given_ == timed_) pressed_ = Clock::now();
        return std::nullopt;
    }
    // Time passes at once, as headless.
    std::optional<int> pause(pc::Keyboard& keys, const pc::VideoAdapter& video, unsigned) override {
        return display_.pause(keys, video, 0);
    }
    // The farewell is not the benchmark's to print.
    void standard_output(std::string_view) override {}
    void finished(const pc::VideoAdapter& video, int status) override {
        display_.finished(video, status);
    }

    std::optional<Clock::duration> shown() const { return shown_; }

  private:
    pc::Host& display_;
    host::KeyScript script_;
    std::size_t timed_;
    std::size_t given_ = 0;
    std::optional<Clock::time_point> pressed_;
    std::optional<Clock::duration> shown_;
};

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

std::chrono::nanoseconds header_key_to_picture(pc::Host& display,
                                               const testing_support::ScratchDir& dir) {
    // The path and RETURN to the menu, RETURN to the header screen, the
    // timed key to the picture, a key back to the menu, ESC.
    const std::string keys = dir.typed() + "\r\r x\x1b";
    ScriptedDisplay scripted(display, keys, dir.typed().size() + 3);
    host::RunRequest request;
    request.display = &scripted;
    const int status = host::run(request);
    if (status != 0 || !scripted.shown()) {
        throw std::runtime_error("the viewer did not show the picture (status " +
                                 std::to_string(status) + ")");
    }
    return *scripted.shown();
}

std::chrono::nanoseconds on_a_terminal(TerminalGeometry size,
                                       const std::function<std::chrono::nanoseconds()>& body) {
    winsize cells{};
    cells.ws_col = static_cast<unsigned short>(size.columns);
    cells.ws_row = static_cast<unsigned short>(size.rows);
    cells.ws_xpixel = static_cast<unsigned short>(size.columns * 10);
    cells.ws_ypixel = static_cast<unsigned short>(size.rows * 20);
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &cells) != 0) fail("openpty");
    int result[2];
    if (pipe2(result, O_CLOEXEC) != 0) fail("pipe2");
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        close(master);
        close(result[0]);
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        std::int64_t measured = -1;
        try {
            measured = body().count();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "on the terminal: %s\n", error.what());
        }
        if (write(result[1], &measured, sizeof measured) != sizeof measured) _exit(1);
        _exit(0);
    }
    close(slave);
    close(result[1]);
    // Until the child's end of the terminal is closed (EIO).
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got > 0 || (got < 0 && errno == EINTR)) continue;
        break;
    }
    std::int64_t measured = -1;
    const bool told = read(result[0], &measured, sizeof measured) == sizeof measured;
    close(master);
    close(result[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!told || measured < 0) throw std::runtime_error("the run on the terminal failed");
    return std::chrono::nanoseconds(measured);
}
