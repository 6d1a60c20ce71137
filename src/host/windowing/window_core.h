#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/display_settings.h"
#include "host/common/interactive_display.h"
#include "host/common/key_queue.h"
#include "host/common/standard_output.h"
#include "host/render/font.h"
#include "host/render/image.h"
#include "host/windowing/window_keys.h"
#include "pc/dos/file_log.h"
#include "pc/hardware/video_adapter.h"

namespace host {

// What the window does alike on every window system: the screen drawn as a
// VGA draws it, the window's title saying what is shown, keys and text
// typed, F12 saving the screen into the person's pictures folder as the
// recorder would write it (saying the pixels' shape that shows it at 4:3),
// and the files dropped on the window handed to the settings' `dropped`,
// which may end the run for a new one that shows them.
class WindowCore {
  public:
    // Text in `font`, the program's standard output going to the settings';
    // the font and the output outlive it.
    WindowCore(const DisplaySettings& settings, const render::Font& font);

    // The screen as it is now, as the window shows it; kept for F12.
    render::RgbImage screen(const pc::VideoAdapter& video, bool cursor_on);
    // The window's title for what is shown.
    std::string title() const;

    // A key pressed (`repeat`: held down, repeating): F12 saves the screen,
    // a key the PC has goes into `typed`. Returns whether the key switches
    // between a window and full screen, which the window system does.
    bool press(const WindowKey& key, bool repeat, KeyQueue& typed);
    // Text the person typed.
    void type(std::string_view utf8, KeyQueue& typed);
    // The files of one drop, whole: where a new run is to show them, the
    // run shown ends for it.
    void drop(const std::vector<std::string>& files, DisplayEvents& events);

    void standard_output(std::string_view text) { output_.write(text); }

  private:
    void save_screen();

    const render::Font& font_;
    StandardOutput& output_;
    const pc::dos::FileLog* files_;
    const pc::VideoAdapter* shown_ = nullptr;  // the screen last shown, for F12
    std::function<bool(const std::vector<std::string>&)> dropped_;
};

}  // namespace host
