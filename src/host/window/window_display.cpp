/*
 * Connects SDL's event queue and window to WindowCore. Waiting takes events off the queue and
 * passes keys, text and drops to the core, while repaints go to the monitor and reasons to end go
 * into the returned DisplayEvents. Signals join the same queue as events of a type registered at
 * construction, so one loop serves them all. Showing takes the title and screen from the core and
 * hands them to the monitor.
 */
#include "host/window/window_display.h"

#include "host/common/exit_status.h"
#include "host/window/key_map.h"

namespace host {

namespace {

// SDL returns the largest Uint32 when it has no event types left to give.
Uint32 register_signal_event() {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) throw sdl::Error("SDL_RegisterEvents");
    return type;
}

}  // namespace

WindowDisplay::WindowDisplay(const DisplaySettings& settings, const render::Font& font)
    : core_(settings, font),
      monitor_(settings.scale, settings.window_systems),
      signal_event_(register_signal_event()),
      relay_(signals_, [this, type = signal_event_](int signal) {
          // The deadline starts as soon as the signal is relayed, not when its event is handled,
          // so it runs even while nothing is taking events off the queue.
          if (const std::optional<int> status = ending_status(signal)) deadline_.start(*status);
          SDL_Event event{};
          event.type = type;
          event.user.code = signal;
          SDL_PushEvent(&event);
      }) {}

DisplayEvents WindowDisplay::wait(Clock::time_point until, bool, KeyQueue& typed) {
    DisplayEvents events;
    SDL_Event event;
    const int milliseconds = milliseconds_until(until);
    // A negative count waits without limit and a positive one at most that long; zero skips the
    // wait, leaving the loop below to take what is already queued.
    const int got = milliseconds < 0   ? SDL_WaitEvent(&event)
                    : milliseconds > 0 ? SDL_WaitEventTimeout(&event, milliseconds)
                                       : 0;
    if (got == 1) handle(event, typed, events);
    while (SDL_PollEvent(&event) == 1) handle(event, typed, events);
    return events;
}

void WindowDisplay::handle(const SDL_Event& event, KeyQueue& typed, DisplayEvents& events) {
    // The first reason to end wins: a signal handled after a close in the same wait leaves
    // exit_normal in place.
    const auto end = [&](int status) {
        if (!events.end) events.end = status;
    };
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
                    // Needs nothing from the core: the monitor still has the last image and places
                    // it anew for the current size.
                    monitor_.redraw();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (core_.press(window_key(event.key.keysym), event.key.repeat != 0, typed)) {
                monitor_.toggle_full_screen();
            }
            break;
        case SDL_TEXTINPUT:
            core_.type(event.text.text, typed);
            break;
        // A drop of several files comes as one event each, between its
        // begin and its end.
        case SDL_DROPBEGIN:
            drop_.clear();
            break;
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
            if (event.type == SDL_DROPFILE && event.drop.file != nullptr) {
                drop_.emplace_back(event.drop.file);
            }
            // SDL hands the string over to whoever takes the event, so it is freed for dropped
            // text too, which is otherwise ignored. A file's path has been copied by then.
            SDL_free(event.drop.file);
            break;
        case SDL_DROPCOMPLETE:
            // Handed over in one call, so files dropped together are taken as one drop.
            core_.drop(drop_, events);
            drop_.clear();
            break;
        default:
            // The signal type is known only at run time and so cannot be a case label.
            if (event.type != signal_event_) break;
            if (const std::optional<int> status = ending_status(event.user.code)) end(*status);
            break;
    }
}

// The last flag is not used: every call makes the screen and presents it, changed or not.
void WindowDisplay::show(const pc::VideoAdapter& video, bool cursor_on, bool) {
    monitor_.title(core_.title());
    monitor_.show(core_.screen(video, cursor_on));
}

}  // namespace host
