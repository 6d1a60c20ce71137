#pragma once

#include <optional>
#include <vector>

#include "pc/hardware/types.h"
#include "pc/hardware/video_adapter.h"

namespace host {

// What a display last converted of the adapter's screen, kept as the
// adapter holds it, so that a screen is converted for the display only
// when it has changed: comparing the raw screen costs a small part of
// converting it.
class ShownScreen {
  public:
    // Whether `video` shows something else than at the last call that said
    // so (true at the first). `cursor_on` is the blinking cursor's phase.
    bool changed(const pc::VideoAdapter& video, bool cursor_on = true);

  private:
    // What, apart from the cells or pixels, decides how the screen looks.
    struct Look {
        WORD mode = 0;
        int width = 0;
        int height = 0;
        int bytes_per_pixel = 0;
        int cursor_column = 0;
        int cursor_row = 0;
        BYTE cursor_start = 0;
        BYTE cursor_end = 0;
        bool cursor_on = false;
        friend bool operator==(const Look&, const Look&) = default;
    };

    std::optional<Look> look_;   // none: nothing shown
    std::vector<BYTE> content_;  // the text cells or the frame
};

}  // namespace host
