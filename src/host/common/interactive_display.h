#pragma once

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <string_view>

#include "host/common/cursor_blink.h"
#include "host/common/key_queue.h"
#include "pc/hardware/video_adapter.h"

namespace host {

// What came while a display waited, besides keys.
struct DisplayEvents {
    std::optional<int> end;  // the run is over, with this exit status
    bool redraw = false;     // the display was drawn over: show the screen again
};

// What a display that a person watches gives the wait loop that serves it
// (InteractiveHost): its own source of events and its own drawing. The
// loop keeps the time, the cursor's blink, the keys typed ahead and what
// was shown last.
class InteractiveDisplay {
  public:
    using Clock = CursorBlink::Clock;

    virtual ~InteractiveDisplay() = default;

    // Whether the display draws the text cursor's blink itself, rather than
    // leaving the cursor to a terminal that blinks it.
    virtual bool draws_blink() const = 0;

    // Waits for the display's events until `until`, taking only what has
    // come already when that has passed; puts the keys typed into `typed`.
    // `for_key`: the program waits for a key, else it pauses.
    virtual DisplayEvents wait(Clock::time_point until, bool for_key, KeyQueue& typed) = 0;

    // Shows the screen as it is now, with the blinking cursor drawn when
    // `cursor_on`: `changed` since the last show, or the same screen again
    // after the display asked for a redraw.
    virtual void show(const pc::VideoAdapter& video, bool cursor_on, bool changed) = 0;

    // Text the program wrote to its standard output.
    virtual void standard_output(std::string_view text) = 0;
};

// A wait until `until` in whole milliseconds, as poll() and its kin take
// it: -1 for no end (Clock::time_point::max()), 0 once it has passed, and
// otherwise rounded up, so that the wait never ends before `until`.
inline int milliseconds_until(InteractiveDisplay::Clock::time_point until) {
    using Clock = InteractiveDisplay::Clock;
    if (until == Clock::time_point::max()) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

}  // namespace host
