#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "host/common/cursor_blink.h"
#include "host/common/interactive_display.h"
#include "host/common/key_queue.h"
#include "host/common/shown_screen.h"
#include "pc/host.h"

namespace host {

// The host of a display a person watches (the window, the terminal, the
// web page): the one wait loop. While the program waits it keeps the
// screen shown, converting it for the display only when it has changed,
// blinks the cursor where the display draws it, holds the keys typed ahead
// until the PC's buffer has room, and ends the run when the display says so.
class InteractiveHost final : public pc::Host {
  public:
    using Clock = InteractiveDisplay::Clock;

    explicit InteractiveHost(std::unique_ptr<InteractiveDisplay> display);

    void present(const pc::VideoAdapter& video) override;
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override;
    std::optional<int> pause(pc::Keyboard& keys, const pc::VideoAdapter& video,
                             unsigned seconds) override;
    void standard_output(std::string_view text) override;
    // The last screen stays shown, the cursor drawn where it was left.
    void finished(const pc::VideoAdapter& video, int status) override;

  private:
    // Serves the display until `deadline` or, with `until_key`, until a key
    // is buffered; the status that ends the run, if one came.
    std::optional<int> serve(pc::Keyboard& keys, const pc::VideoAdapter& video,
                             Clock::time_point deadline, bool until_key);
    void show(const pc::VideoAdapter& video, bool cursor);
    bool blinking(const pc::VideoAdapter& video) const;
    // The cursor's phase at `now`: shown all the time where the display
    // leaves its blink to the terminal.
    bool cursor_on(const pc::VideoAdapter& video, Clock::time_point now) const;

    std::unique_ptr<InteractiveDisplay> display_;
    CursorBlink blink_{Clock::now()};
    KeyQueue typed_;
    ShownScreen shown_;
    bool redraw_ = false;     // the display asked to be drawn again
    std::optional<int> end_;  // the run is over
};

}  // namespace host
