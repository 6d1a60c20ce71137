#include "host/window/window_display.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "host/common/exit_status.h"
#include "host/common/host_failure.h"
#include "host/common/report.h"
#include "host/recorder/screen_png.h"
#include "host/render/text_image.h"
#include "host/window/key_map.h"
#include "host/window/saved_screen.h"
#include "host/window/title.h"

namespace host {

namespace {

Uint32 register_signal_event() {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) throw sdl::Error("SDL_RegisterEvents");
    return type;
}

}  // namespace

WindowDisplay::WindowDisplay(const DisplaySettings& settings, const render::Font& font)
    : font_(font),
      output_(*settings.output),
      files_(settings.files),
      dropped_(settings.dropped),
      monitor_(settings.scale, settings.window_systems),
      signal_event_(register_signal_event()),
      relay_(signals_, [this, type = signal_event_](int signal) {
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
    const int got = milliseconds < 0   ? SDL_WaitEvent(&event)
                    : milliseconds > 0 ? SDL_WaitEventTimeout(&event, milliseconds)
                                       : 0;
    if (got == 1) handle(event, typed, events);
    while (SDL_PollEvent(&event) == 1) handle(event, typed, events);
    return events;
}

void WindowDisplay::handle(const SDL_Event& event, KeyQueue& typed, DisplayEvents& events) {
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
                    monitor_.redraw();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F12) {
                if (event.key.repeat == 0) save_screen();
            } else if (toggles_full_screen(event.key.keysym)) {
                monitor_.toggle_full_screen();
            } else if (const std::optional<WORD> key = bios_key(event.key.keysym)) {
                typed.push(*key);
            }
            break;
        case SDL_TEXTINPUT:
            for (WORD key : text_keys(event.text.text)) typed.push(key);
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
            SDL_free(event.drop.file);
            break;
        case SDL_DROPCOMPLETE:
            if (!drop_.empty() && dropped_ && dropped_(drop_)) {
                // The next run's PC is another, whose screen is shown
                // whatever it holds.
                shown_ = nullptr;
                events.redraw = true;
                end(exit_normal);
            }
            drop_.clear();
            break;
        default:
            if (event.type != signal_event_) break;
            if (const std::optional<int> status = ending_status(event.user.code)) end(*status);
            break;
    }
}

void WindowDisplay::save_screen() {
    if (shown_ == nullptr) return;
    try {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') throw HostFailure("HOME is not set");
        const std::filesystem::path saved =
            write_new_file(pictures_folder(home, std::getenv("XDG_CONFIG_HOME")),
                           saved_screen_name(std::time(nullptr)), saved_screen_png(*shown_, font_));
        report("saved the screen as " + saved.string());
    } catch (const HostFailure& failure) {
        // The run goes on: only this picture is lost.
        report(std::string("the screen was not saved: ") + failure.what());
    }
}

void WindowDisplay::show(const pc::VideoAdapter& video, bool cursor_on, bool) {
    shown_ = &video;
    if (files_ != nullptr) monitor_.title(window_title(*files_));
    monitor_.show(render::screen_image(video, font_, cursor_on));
}

void WindowDisplay::standard_output(std::string_view text) {
    output_.write(text);
}

}  // namespace host
