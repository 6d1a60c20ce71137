#pragma once

#include "host/common/display_settings.h"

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

// How a screen image goes into the window: drawn at `scaled`, whole
// multiples of its pixels across and down, then stretched to `target` with
// linear filtering where that is larger or smaller; the rest stays black.
struct Placement {
    Size scaled;
    Rect target;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// The largest 4:3 area `output` holds, in the middle of it: the monitor's
// screen, which every mode fills.
Rect monitor_area(Size output);

// Where an image of `image` pixels goes in `output`. Sharp: it fills
// monitor_area, through the largest whole multiples that fit it. Integer:
// whole multiples only, the largest that fit `output` of those whose shape
// is nearest 4:3, in the middle; a window too small for the image even once
// shows it as sharp does.
Placement place_screen(Size image, Size output, Scale scale);

// A first window size for a display with `usable` room, with room for a
// title bar, whose desktop draws everything `scale` times as large: one
// that shows the largest mode, 800x600, pixel for pixel, each pixel
// `scale` times as large; else the largest whole multiple of it that fits;
// only on a display too small for that, the largest 4:3 size that fits.
Size initial_window(Size usable, int scale);

}  // namespace host
