/*
 * Works out sizes and positions in whole pixels: the shape of the emulated screen, its centred
 * place in an output, and a first window size. The functions keep no state.
 */
#include "host/window/layout.h"

#include <algorithm>

namespace host {

namespace {

constexpr Size monitor{640, 480};
constexpr int title_bar_room = 64;

}  // namespace

Size monitor_shape(const pc::VideoAdapter& video) {
    if (!video.graphics()) return monitor;
    return {video.width(), video.height()};
}

Rect place_screen(Size shape, Size output) {
    if (shape.width <= 0 || shape.height <= 0) return {};
    // The tighter side decides: 800x600 in 1920x1080 fits twice across but once down, so it is
    // placed once, at (560, 240).
    const int whole = std::min(output.width / shape.width, output.height / shape.height);
    Size placed{shape.width * whole, shape.height * whole};
    if (whole == 0) {
        // Too big even once: the side that binds fills the output.
        using Wide = long long;
        // Compares the two ratios by cross-multiplying, widened so the products cannot overflow an
        // int. For 800x600 in 700x500, 420000 exceeds 400000, so the height binds and the width
        // becomes 666.
        if (Wide{output.width} * shape.height <= Wide{output.height} * shape.width) {
            placed = {output.width,
                      static_cast<int>(Wide{output.width} * shape.height / shape.width)};
        } else {
            placed = {static_cast<int>(Wide{output.height} * shape.width / shape.height),
                      output.height};
        }
    }
    return {(output.width - placed.width) / 2, (output.height - placed.height) / 2, placed.width,
            placed.height};
}

Size initial_window(Size usable) {
    // At least one multiple, so an unknown display size of 0x0 still gives 640x480.
    const int whole = std::max(1, std::min(usable.width / monitor.width,
                                           (usable.height - title_bar_room) / monitor.height));
    return {monitor.width * whole, monitor.height * whole};
}

}  // namespace host
