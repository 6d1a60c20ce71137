#include "bench/display_runs.h"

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
        // The clock is read after the real display has returned, so its drawing counts. Presents
        // before the timed key are passed over, and shown_ is set once, so later screens cannot
        // change it.
        if (pressed_ && !shown_) shown_ = Clock::now() - *pressed_;
    }
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override {
        // The display is served as between keys, without waiting for one.
        if (const std::optional<int> status = display_.pump(keys, video, false)) return status;
        // A key is handed over only when the viewer waits and has none left, so keys do not pile
        // up and a mere poll uses up none of the script.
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
