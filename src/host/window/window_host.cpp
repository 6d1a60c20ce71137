/*
 * Runs the emulated PC's window: one loop handles events, delivers typed keys, shows the screen
 * and sleeps until something is due. Waiting for a key, a plain poll and a timed pause are that
 * same loop with different deadlines. Signals arrive as SDL events pushed from the relay's thread,
 * so the state is touched by the calling thread alone. A window close or an ending signal sets a
 * status that the loop returns to its caller.
 */
#include "host/window/window_host.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "host/common/cursor_blink.h"
#include "host/common/key_queue.h"
#include "host/common/shown_screen.h"
#include "host/exit_status.h"
#include "host/render/font_file.h"
#include "host/render/text_image.h"
#include "host/window/key_map.h"
#include "host/window/monitor.h"
#include "host/window/signal_relay.h"
#include "pc/hardware/keyboard.h"
#include "pc/hardware/video_adapter.h"

namespace host {

namespace {

using Clock = CursorBlink::Clock;

// SDL answers (Uint32)-1 when it has no event type left to give.
Uint32 register_signal_event() {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) throw sdl::Error("SDL_RegisterEvents");
    return type;
}

// Waits for an event until `until` (for ever at Clock::time_point::max()).
bool wait_event(SDL_Event& event, Clock::time_point until) {
    // No end means no subtraction: the distance to the largest time point does not fit a timeout
    // in milliseconds.
    if (until == Clock::time_point::max()) return SDL_WaitEvent(&event) == 1;
    // Rounded up, so 0.4 ms left waits 1 ms instead of spinning at 0. A time already past also
    // gives 1, and a very long wait is cut to INT_MAX, after which the caller's loop waits again.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    return SDL_WaitEventTimeout(
               &event, static_cast<int>(std::clamp<decltype(left)>(left, 1, INT_MAX))) == 1;
}

}  // namespace

struct WindowHost::State {
    // The monitor starts SDL before the event type is registered, and the relay copies the
    // finished type, so its thread reads no member of this state.
    State(render::Font f, Scale scale)
        : font(std::move(f)),
          monitor(scale),
          signal_event(register_signal_event()),
          relay(signals, [type = signal_event](int signal) {
              SDL_Event event{};
              event.type = type;
              event.user.code = signal;
              SDL_PushEvent(&event);
          }) {}

    // Handles events, keeping the screen shown, until `deadline` or, with
    // `until_key`, a key is buffered; returns the status that ends the run
    // when the window was closed or a signal came.
    std::optional<int> serve(pc::Keyboard& keys, const pc::VideoAdapter& video,
                             Clock::time_point deadline, bool until_key) {
        for (;;) {
            SDL_Event event;
            while (SDL_PollEvent(&event) == 1) handle(event);
            // Keys go to the PC before the checks below, so those typed just before a close still
            // arrive and a new key ends the wait in this pass.
            typed.deliver(keys);
            if (quit) return quit;
            const Clock::time_point now = Clock::now();
            show(video, now);
            // Tested after showing, so even a call whose deadline has passed handles the queue and
            // updates the screen once.
            if ((until_key && !keys.empty()) || now >= deadline) return std::nullopt;
            // A blinking cursor has to be redrawn with no event to wake the loop, so the wait ends
            // at its next change if that comes before the deadline.
            const Clock::time_point blink_change =
                cursor_blinks(video) ? blink.next_change(now) : Clock::time_point::max();
            if (wait_event(event, std::min(deadline, blink_change))) handle(event);
        }
    }

    // Converts and uploads the screen only when it has changed.
    void show(const pc::VideoAdapter& video, Clock::time_point now) {
        // The blink phase is part of what is compared, so a cursor turning on or off counts as a
        // change.
        const bool cursor_on = cursor_blinks(video) && blink.on(now);
        if (!shown.changed(video, cursor_on)) return;
        monitor.show(render::screen_image(video, font, cursor_on));
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                end(exit_normal);
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        end(exit_normal);
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Paints from the monitor's textures, without converting the PC's screen
                        // again.
                        monitor.redraw();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                if (toggles_full_screen(event.key.keysym)) {
                    monitor.toggle_full_screen();
                } else if (const std::optional<WORD> key = bios_key(event.key.keysym)) {
                    typed.push(*key);
                }
                break;
            case SDL_TEXTINPUT:
                for (WORD key : text_keys(event.text.text)) typed.push(key);
                break;
            default:
                if (event.type != signal_event) break;
                if (const std::optional<int> status = ending_status(event.user.code)) end(*status);
                break;
        }
    }

    // Keeps the first status. It is not cleared afterwards, so each later call to serve returns it
    // too.
    void end(int status) {
        if (!quit) quit = status;
    }

    SignalWatcher signals;
    render::Font font;
    Monitor monitor;
    ShownScreen shown;
    Uint32 signal_event;
    SignalRelay relay;  // stopped before SDL is shut down
    CursorBlink blink{Clock::now()};
    KeyQueue typed;
    std::optional<int> quit;
};

std::unique_ptr<WindowHost> WindowHost::open(Scale scale, std::string& why_not) {
    // Outside the try: a failure to load the font is not turned into a null result, which stands
    // for SDL errors alone.
    render::Font font = render::load_console_font();
    try {
        return std::unique_ptr<WindowHost>(
            new WindowHost(std::make_unique<State>(std::move(font), scale)));
    } catch (const sdl::Error& error) {
        why_not = error.what();
        return nullptr;
    }
}

WindowHost::WindowHost(std::unique_ptr<State> state) : state_(std::move(state)) {}
WindowHost::~WindowHost() = default;

void WindowHost::present(const pc::VideoAdapter& video) {
    state_->show(video, Clock::now());
}

std::optional<int> WindowHost::pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) {
    // Waiting has no deadline and ends with a buffered key or a status; otherwise the deadline is
    // now, which makes a single pass without sleeping.
    return state_->serve(keys, video, wait ? Clock::time_point::max() : Clock::now(), wait);
}

std::optional<int> WindowHost::pause(pc::Keyboard& keys, const pc::VideoAdapter& video,
                                     unsigned seconds) {
    // Keys do not cut the pause short; those typed meanwhile are delivered to the keyboard.
    return state_->serve(keys, video, Clock::now() + std::chrono::seconds(seconds), false);
}

void WindowHost::standard_output(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Flushed after each piece, so the text does not sit in the buffer while the window waits.
    std::fflush(stdout);
}

// The window goes with the host; there is nothing to show meanwhile.
void WindowHost::finished(const pc::VideoAdapter&, int) {}

}  // namespace host
