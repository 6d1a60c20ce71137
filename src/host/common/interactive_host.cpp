/*
 * Serves waits for a key and waits for a time with one loop, serve, which alternates between the
 * display's events and showing the screen. Drawing from present, from the loop and from finished
 * passes through the same comparison with what was shown last. An end status, once received, is
 * returned by every later wait until finished clears it.
 */
#include "host/common/interactive_host.h"

#include <algorithm>

namespace host {

InteractiveHost::InteractiveHost(std::unique_ptr<InteractiveDisplay> display)
    : display_(std::move(display)) {}

bool InteractiveHost::blinking(const pc::VideoAdapter& video) const {
    return display_->draws_blink() && cursor_blinks(video);
}

bool InteractiveHost::cursor_on(const pc::VideoAdapter& video, Clock::time_point now) const {
    return blinking(video) ? blink_.on(now) : cursor_blinks(video);
}

void InteractiveHost::show(const pc::VideoAdapter& video, bool cursor) {
    // Asked even when a redraw is due, since this call also records the screen as the one shown.
    const bool changed = shown_.changed(video, cursor);
    if (!changed && !redraw_) return;
    redraw_ = false;
    display_->show(video, cursor, changed);
}

std::optional<int> InteractiveHost::serve(pc::Keyboard& keys, const pc::VideoAdapter& video,
                                          Clock::time_point deadline, bool until_key) {
    // First only what has come already; then until the next thing to do.
    Clock::time_point wake = Clock::now();
    for (;;) {
        const DisplayEvents events = display_->wait(wake, until_key, typed_);
        // The first status to arrive is kept; later ones do not replace it.
        if (!end_) end_ = events.end;
        redraw_ = redraw_ || events.redraw;
        typed_.deliver(keys);
        if (end_) return end_;
        const Clock::time_point now = Clock::now();
        show(video, cursor_on(video, now));
        if ((until_key && !keys.empty()) || now >= deadline) return std::nullopt;
        // A one-second pause begun 100 ms into a half period wakes after 150, 400, 650 and 900 ms,
        // then at its deadline.
        wake = std::min(deadline,
                        blinking(video) ? blink_.next_change(now) : Clock::time_point::max());
    }
}

void InteractiveHost::present(const pc::VideoAdapter& video) {
    show(video, cursor_on(video, Clock::now()));
}

std::optional<int> InteractiveHost::pump(pc::Keyboard& keys, const pc::VideoAdapter& video,
                                         bool wait) {
    return serve(keys, video, wait ? Clock::time_point::max() : Clock::now(), wait);
}

std::optional<int> InteractiveHost::pause(pc::Keyboard& keys, const pc::VideoAdapter& video,
                                          unsigned seconds) {
    return serve(keys, video, Clock::now() + std::chrono::seconds(seconds), false);
}

void InteractiveHost::standard_output(std::string_view text) {
    display_->standard_output(text);
}

void InteractiveHost::finished(const pc::VideoAdapter& video, int) {
    // Ignores the blink's phase, so a run that ends in the off half still leaves its cursor drawn.
    show(video, cursor_blinks(video));
    // What ended this run (a drop that starts the next) does not end the
    // next one on the same display.
    end_.reset();
}

}  // namespace host
