#pragma once

#include <chrono>

#include "pc/hardware/video_adapter.h"

namespace host {

// The text cursor's blink, about twice a second as on the PC, kept by the
// clock so that it does not depend on how often the screen is shown.
class CursorBlink {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration half_period = std::chrono::milliseconds(250);

    explicit CursorBlink(Clock::time_point start) : start_(start) {}

    bool on(Clock::time_point now) const { return halves(now) % 2 == 0; }
    Clock::time_point next_change(Clock::time_point now) const {
        return start_ + (halves(now) + 1) * half_period;
    }

  private:
    Clock::rep halves(Clock::time_point now) const { return (now - start_) / half_period; }

    Clock::time_point start_;
};

// Whether the screen has a cursor to blink: a visible one in text mode.
inline bool cursor_blinks(const pc::VideoAdapter& video) {
    return !video.graphics() && video.cursor_shape().visible();
}

}  // namespace host
