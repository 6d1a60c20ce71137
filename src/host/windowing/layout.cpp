#include "host/windowing/layout.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr Size largest_mode{800, 600};
constexpr int title_bar_room = 64;

Rect centred(Size placed, Size output) {
    return {(output.width - placed.width) / 2, (output.height - placed.height) / 2, placed.width,
            placed.height};
}

// How far the shape of `size` is from 4:3, the same either way.
double off_four_by_three(Size size) {
    return std::abs(std::log(3.0 * size.width / (4.0 * size.height)));
}

Placement sharp(Size image, Size output) {
    const Rect area = monitor_area(output);
    const Size scaled{image.width * std::max(1, area.width / image.width),
                      image.height * std::max(1, area.height / image.height)};
    return {scaled, area};
}

// The text screen's 720x400 dots are taller than wide on the monitor, so its
// multiples across and down may differ: of those that fit, the ones whose
// shape is nearest the monitor's, the larger of two equally near.
Placement integer(Size image, Size output) {
    const int most_across = output.width / image.width;
    const int most_down = output.height / image.height;
    if (most_across == 0 || most_down == 0) return sharp(image, output);
    constexpr double same = 1e-9;
    Size best;
    double best_off = 0;
    for (int across = 1; across <= most_across; ++across) {
        for (int down = 1; down <= most_down; ++down) {
            const Size size{image.width * across, image.height * down};
            const double off = off_four_by_three(size);
            const bool larger = size.width * size.height > best.width * best.height;
            if (best.width == 0 || off < best_off - same || (off < best_off + same && larger)) {
                best = size;
                best_off = off;
            }
        }
    }
    return {best, centred(best, output)};
}

}  // namespace

Rect monitor_area(Size output) {
    using Wide = long long;
    if (Wide{output.width} * 3 <= Wide{output.height} * 4) {
        return centred({output.width, static_cast<int>(Wide{output.width} * 3 / 4)}, output);
    }
    return centred({static_cast<int>(Wide{output.height} * 4 / 3), output.height}, output);
}

Placement place_screen(Size image, Size output, Scale scale) {
    if (image.width <= 0 || image.height <= 0 || output.width <= 0 || output.height <= 0) {
        return {};
    }
    return scale == Scale::integer ? integer(image, output) : sharp(image, output);
}

Size initial_window(Size usable, int scale) {
    const Size room{usable.width, usable.height - title_bar_room};
    if (usable.width <= 0 || usable.height <= 0) return largest_mode;  // not known
    const int whole = std::min(
        {std::max(1, scale), room.width / largest_mode.width, room.height / largest_mode.height});
    if (whole >= 1) return {largest_mode.width * whole, largest_mode.height * whole};
    const Rect area = monitor_area(room);
    return {area.width, area.height};
}

}  // namespace host
