#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/common/interactive_display.h"
#include "host/render/font.h"

namespace host {

// The emulated PC's monitor on the web page's canvas, with the keys typed
// there. Every wait yields to the browser (the build's ASYNCIFY unwinds the
// program meanwhile), so the page stays responsive and the tab idles while
// the program waits.
class WebDisplay final : public InteractiveDisplay {
  public:
    // Draws text in `font`, which outlives it. The page may ask it to save
    // the screen (save_screen) while it lives.
    explicit WebDisplay(const render::Font& font);
    ~WebDisplay() override;
    WebDisplay(const WebDisplay&) = delete;
    WebDisplay& operator=(const WebDisplay&) = delete;

    bool draws_blink() const override { return true; }
    DisplayEvents wait(Clock::time_point until, bool for_key, KeyQueue& typed) override;
    void show(const pc::VideoAdapter& video, bool cursor_on, bool changed) override;
    void standard_output(std::string_view text) override;

    // Hands the page the PNG of the screen last shown, to download.
    void save_screen() const;

  private:
    const render::Font& font_;
    std::vector<std::uint8_t> rgba_;
    const pc::VideoAdapter* shown_ = nullptr;  // the PC's, which outlives every show
};

}  // namespace host
