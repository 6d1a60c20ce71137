#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/common/cursor_blink.h"
#include "host/render/font.h"
#include "pc/host.h"

namespace host {

// Shows the emulated PC's monitor on the web page's canvas, takes the keys
// typed there, and keeps real time for pauses. Every wait yields to the
// browser (the build's ASYNCIFY unwinds the program meanwhile), so the page
// stays responsive and the tab idles while the program waits.
class WebHost final : public pc::Host {
  public:
    explicit WebHost(render::Font font) : font_(std::move(font)) {}

    void present(const pc::VideoAdapter& video) override;
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override;
    std::optional<int> pause(pc::Keyboard& keys, const pc::VideoAdapter& video,
                             unsigned seconds) override;
    void standard_output(std::string_view text) override;
    // The last screen stays on the canvas; the page says that the program ended.
    void finished(const pc::VideoAdapter& video, int status) override;

  private:
    using Clock = CursorBlink::Clock;

    // Keeps the screen shown and the page's keys fed into `keys` until
    // `deadline` or, with `until_key`, until a key is buffered.
    void serve(pc::Keyboard& keys, const pc::VideoAdapter& video, Clock::time_point deadline,
               bool until_key);
    void show(const pc::VideoAdapter& video, bool cursor_on);

    render::Font font_;
    CursorBlink blink_{Clock::now()};
    std::vector<std::uint8_t> rgba_;
    bool cursor_shown_ = false;  // the blink phase of the frame on the canvas
};

}  // namespace host
