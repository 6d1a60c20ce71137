#pragma once

#include "pc/hardware/video_adapter.h"

namespace host {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The shape the adapter's screen has on the PC's monitor: a graphics mode
// pixel for pixel, the text screen's 400 lines filling a 4:3 picture.
Size monitor_shape(const pc::VideoAdapter& video);

// Where a screen of `shape` goes in `output`: the largest whole multiple of
// it that fits, or, when even one does not, scaled down with its shape kept;
// centred, the rest left black.
Rect place_screen(Size shape, Size output);

// A first window size for a display with `usable` room: the 640x480 monitor
// at the largest whole multiple that fits with room for a title bar.
Size initial_window(Size usable);

}  // namespace host
