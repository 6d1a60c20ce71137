#include <gtest/gtest.h>

#include "host/windowing/layout.h"

namespace host {
namespace {

constexpr Size text{720, 400};  // 80x25 cells of 9x16 dots
constexpr Size vga{640, 480};
constexpr Size svga{800, 600};

TEST(Layout, MonitorIsTheLargestFourByThreeAreaInTheMiddle) {
    const struct {
        Size output;
        Rect area;
    } cases[] = {
        {{1280, 960}, {0, 0, 1280, 960}},
        {{1920, 1080}, {240, 0, 1440, 1080}},
        {{1280, 1024}, {0, 32, 1280, 960}},
        {{700, 500}, {17, 0, 666, 500}},
        {{1201, 800}, {67, 0, 1066, 800}},
        {{400, 600}, {0, 150, 400, 300}},
        {{1, 1}, {0, 0, 1, 0}},
        {{0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(monitor_area(c.output), c.area) << c.output.width << "x" << c.output.height;
    }
}

// Sharp: every mode fills the same 4:3 area, drawn first at the largest
// whole multiple of the image within it, across and down. Integer: whole
// multiples only, black around them; the text screen's multiples across
// and down are those whose shape comes nearest 4:3.
TEST(Layout, ScreenGoesAtWholeMultiplesThenFillsTheMonitorOrHasBorders) {
    constexpr Scale sharp = Scale::sharp;
    constexpr Scale integer = Scale::integer;
    const struct {
        Scale scale;
        Size image;
        Size output;
        Placement placed;
    } cases[] = {
        {sharp, text, {640, 480}, {{720, 400}, {0, 0, 640, 480}}},
        {sharp, text, {1280, 960}, {{720, 800}, {0, 0, 1280, 960}}},
        {sharp, svga, {1280, 960}, {{800, 600}, {0, 0, 1280, 960}}},
        {sharp, vga, {1280, 960}, {{1280, 960}, {0, 0, 1280, 960}}},  // no linear step
        {sharp, text, {1920, 1080}, {{1440, 800}, {240, 0, 1440, 1080}}},
        {sharp, svga, {1920, 1080}, {{800, 600}, {240, 0, 1440, 1080}}},
        {sharp, vga, {1920, 1080}, {{1280, 960}, {240, 0, 1440, 1080}}},
        {sharp, text, {1200, 800}, {{720, 800}, {67, 0, 1066, 800}}},
        {sharp, svga, {1200, 800}, {{800, 600}, {67, 0, 1066, 800}}},
        {sharp, vga, {1280, 1024}, {{1280, 960}, {0, 32, 1280, 960}}},
        {sharp, text, {2880, 2160}, {{2880, 2000}, {0, 0, 2880, 2160}}},
        // Smaller than the image: drawn once, then scaled down.
        {sharp, svga, {700, 500}, {{800, 600}, {17, 0, 666, 500}}},
        {sharp, text, {0, 0}, {}},
        {sharp, {0, 0}, {640, 480}, {}},
        // 1x2 would be 720x800, further off 4:3 than 720x400.
        {integer, text, {1280, 960}, {{720, 400}, {280, 280, 720, 400}}},
        {integer, svga, {1280, 960}, {{800, 600}, {240, 180, 800, 600}}},
        {integer, vga, {1280, 960}, {{1280, 960}, {0, 0, 1280, 960}}},
        {integer, vga, {1920, 1080}, {{1280, 960}, {320, 60, 1280, 960}}},  // not 3x2
        {integer, text, {1920, 1440}, {{1440, 1200}, {240, 120, 1440, 1200}}},
        {integer, text, {1200, 800}, {{720, 400}, {240, 200, 720, 400}}},
        {integer, svga, {1200, 800}, {{800, 600}, {200, 100, 800, 600}}},
        // 3x4, nearer 4:3 than 4x5.
        {integer, text, {2880, 2160}, {{2160, 1600}, {360, 280, 2160, 1600}}},
        {integer, vga, {1279, 959}, {{640, 480}, {319, 239, 640, 480}}},
        // Too small for the image once: as sharp.
        {integer, svga, {700, 500}, {{800, 600}, {17, 0, 666, 500}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(place_screen(c.image, c.output, c.scale), c.placed)
            << (c.scale == sharp ? "sharp " : "integer ") << c.image.width << "x" << c.image.height
            << " in " << c.output.width << "x" << c.output.height;
    }
}

// The first window shows 800x600 pixel for pixel, at the desktop's scale
// where that fits, smaller only where the display is.
TEST(Layout, FirstWindowShowsTheLargestModeAtTheDesktopsScale) {
    const struct {
        Size usable;
        int scale;
        Size window;
    } cases[] = {
        {{1600, 1000}, 1, {800, 600}},   {{1280, 1024}, 1, {800, 600}},
        {{3840, 2160}, 1, {800, 600}},   {{3840, 2160}, 2, {1600, 1200}},
        {{3840, 2160}, 3, {2400, 1800}}, {{2560, 1600}, 3, {1600, 1200}},  // the most that fit
        {{1024, 600}, 1, {714, 536}},    {{1024, 600}, 2, {714, 536}},     // smaller displays
        {{800, 600}, 1, {714, 536}},     {{0, 0}, 2, {800, 600}},          // display size unknown
        {{1280, 1024}, 0, {800, 600}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(initial_window(c.usable, c.scale), c.window)
            << c.usable.width << "x" << c.usable.height << " at " << c.scale;
    }
}

}  // namespace
}  // namespace host
