#include "host/web/web_host.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "host/render/text_image.h"
#include "host/web/page.h"
#include "host/web/rgba.h"
#include "pc/hardware/keyboard.h"
#include "pc/hardware/video_adapter.h"

namespace host {

namespace {

// The page's keys wait there while the PC's 15-key buffer is full, so that
// nothing typed ahead (or pasted) is lost.
void feed(pc::Keyboard& keys) {
    while (!keys.full()) {
        const std::optional<WORD> key = page::take_key();
        if (!key) return;
        keys.push(*key);
    }
}

}  // namespace

void WebHost::show(const pc::VideoAdapter& video, bool cursor_on) {
    const render::RgbImage image = render::screen_image(video, font_, cursor_on);
    to_rgba(image, rgba_);
    page::show_frame(rgba_.data(), image.width, image.height, cursor_blinks(video), cursor_on);
    cursor_shown_ = cursor_on;
}

void WebHost::serve(pc::Keyboard& keys, const pc::VideoAdapter& video, Clock::time_point deadline,
                    bool until_key) {
    for (;;) {
        feed(keys);
        const Clock::time_point now = Clock::now();
        // The screen changes here only by the cursor's blink; the machine
        // presents whatever the program drew before it waits.
        if (cursor_blinks(video) && blink_.on(now) != cursor_shown_) show(video, blink_.on(now));
        if ((until_key && !keys.empty()) || now >= deadline) return;
        const Clock::time_point wake = std::min(
            deadline, cursor_blinks(video) ? blink_.next_change(now) : Clock::time_point::max());
        int milliseconds = -1;
        if (wake != Clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
            milliseconds = static_cast<int>(std::clamp<decltype(left)>(left, 1, INT_MAX));
        }
        page::wait(milliseconds, until_key);
    }
}

void WebHost::present(const pc::VideoAdapter& video) {
    show(video, blink_.on(Clock::now()));
}

std::optional<int> WebHost::pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) {
    serve(keys, video, wait ? Clock::time_point::max() : Clock::now(), wait);
    return std::nullopt;
}

std::optional<int> WebHost::pause(pc::Keyboard& keys, const pc::VideoAdapter& video,
                                  unsigned seconds) {
    serve(keys, video, Clock::now() + std::chrono::seconds(seconds), false);
    return std::nullopt;
}

void WebHost::standard_output(std::string_view text) {
    page::standard_output(text);
}

// Nothing blinks once the program has ended: the cursor stays shown where
// it was left.
void WebHost::finished(const pc::VideoAdapter& video, int) {
    show(video, true);
}

}  // namespace host
