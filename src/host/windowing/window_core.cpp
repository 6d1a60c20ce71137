/*
 * Carries out what a window does whatever its window system: draws the screen, makes the title,
 * sorts key presses, takes drops and saves pictures. screen() remembers the adapter it drew,
 * save_screen() draws from it again, and drop() forgets it once a new run is to follow. Results go
 * back through the caller's KeyQueue and DisplayEvents.
 */
#include "host/windowing/window_core.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "host/common/exit_status.h"
#include "host/common/host_failure.h"
#include "host/common/report.h"
#include "host/recorder/screen_png.h"
#include "host/render/text_image.h"
#include "host/windowing/saved_screen.h"
#include "host/windowing/title.h"

namespace host {

WindowCore::WindowCore(const DisplaySettings& settings, const render::Font& font)
    : font_(font), output_(*settings.output), files_(settings.files), dropped_(settings.dropped) {}

render::RgbImage WindowCore::screen(const pc::VideoAdapter& video, bool cursor_on) {
    // The pointer is kept past this call, so the adapter must live until another is shown or a
    // drop is taken.
    shown_ = &video;
    return render::screen_image(video, font_, cursor_on);
}

std::string WindowCore::title() const {
    return files_ != nullptr ? window_title(*files_) : "VELMOQ";
}

bool WindowCore::press(const WindowKey& key, bool repeat, KeyQueue& typed) {
    if (saves_screen(key)) {
        // Holding F12 down saves one picture, not one for each repeat.
        if (!repeat) save_screen();
        return false;
    }
    // Asked before bios_key, which ignores Alt and would type a RETURN for Alt+RETURN.
    if (toggles_full_screen(key)) return true;
    if (const std::optional<WORD> bios = bios_key(key)) typed.push(*bios);
    return false;
}

void WindowCore::type(std::string_view utf8, KeyQueue& typed) {
    for (WORD key : text_keys(utf8)) typed.push(key);
}

void WindowCore::drop(const std::vector<std::string>& files, DisplayEvents& events) {
    // A drop that `dropped_` declines changes nothing, and the run goes on.
    if (files.empty() || !dropped_ || !dropped_(files)) return;
    // The next run's PC is another, whose screen is shown whatever it holds.
    shown_ = nullptr;
    events.redraw = true;
    // An end already set, as by a signal, keeps its status.
    if (!events.end) events.end = exit_normal;
}

void WindowCore::save_screen() {
    if (shown_ == nullptr) return;
    try {
        const char* home = std::getenv("HOME");
        // Needed even when XDG_CONFIG_HOME is set, as "$HOME" in the file and the fallback folder
        // both build on it.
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

}  // namespace host
