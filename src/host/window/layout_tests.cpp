#include <gtest/gtest.h>

#include "host/window/layout.h"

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

// Every mode fills the same 4:3 area; scaled is the largest whole multiple
// of the image within it, across and down.
TEST(Layout, SharpFillsTheMonitorFromWholeMultiples) {
    const struct {
        Size image;
        Size output;
        Placement placed;
    } cases[] = {
        {text, {640, 480}, {{720, 400}, {0, 0, 640, 480}}},
        {text, {1280, 960}, {{720, 800}, {0, 0, 1280, 960}}},
        {svga, {1280, 960}, {{800, 600}, {0, 0, 1280, 960}}},
        {vga, {1280, 960}, {{1280, 960}, {0, 0, 1280, 960}}},  // no linear step
        {text, {1920, 1080}, {{1440, 800}, {240, 0, 1440, 1080}}},
        {svga, {1920, 1080}, {{800, 600}, {240, 0, 1440, 1080}}},
        {vga, {1920, 1080}, {{1280, 960}, {240, 0, 1440, 1080}}},
        {text, {1200, 800}, {{720, 800}, {67, 0, 1066, 800}}},
        {svga, {1200, 800}, {{800, 600}, {67, 0, 1066, 800}}},
        {vga, {1280, 1024}, {{1280, 960}, {0, 32, 1280, 960}}},
        {text, {2880, 2160}, {{2880, 2000}, {0, 0, 2880, 2160}}},
        // Smaller than the image: drawn once, then scaled down.
        {svga, {700, 500}, {{800, 600}, {17, 0, 666, 500}}},
        {text, {0, 0}, {}},
        {{0, 0}, {640, 480}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(place_screen(c.image, c.output, Scale::sharp), c.placed)
            << c.image.width << "x" << c.image.height << " in " << c.output.width << "x"
            << c.output.height;
    }
}

// Whole multiples only, black around them: the text screen's multiples
// across and down are those whose shape comes nearest 4:3.
TEST(Layout, IntegerKeepsWholeMultiplesWithBorders) {
    const struct {
        Size image;
        Size output;
        Rect placed;
    } cases[] = {
        {text, {1280, 960}, {280, 280, 720, 400}},  // 1x2 would be 720x800, further off
        {svga, {1280, 960}, {240, 180, 800, 600}},
        {vga, {1280, 960}, {0, 0, 1280, 960}},
        {vga, {1920, 1080}, {320, 60, 1280, 960}},  // not 3x2
        {text, {1920, 1440}, {240, 120, 1440, 1200}},
        {text, {1200, 800}, {240, 200, 720, 400}},
        {svga, {1200, 800}, {200, 100, 800, 600}},
        {text, {2880, 2160}, {360, 280, 2160, 1600}},  // 3x4, nearer 4:3 than 4x5
        {vga, {1279, 959}, {319, 239, 640, 480}},
    };
    for (const auto& c : cases) {
        const Placement placed = place_screen(c.image, c.output, Scale::integer);
        EXPECT_EQ(placed, (Placement{{c.placed.width, c.placed.height}, c.placed}))
            << c.image.width << "x" << c.image.height << " in " << c.output.width << "x"
            << c.output.height;
    }
    // A window too small for the image once shows it as sharp does.
    EXPECT_EQ(place_screen(svga, {700, 500}, Scale::integer),
              place_screen(svga, {700, 500}, Scale::sharp));
}

TEST(Layout, FirstWindowIsTheLargestWholeMonitorThatFits) {
    EXPECT_EQ(initial_window({1280, 1024}), (Size{1280, 960}));
    EXPECT_EQ(initial_window({1920, 1050}), (Size{1280, 960}));
    EXPECT_EQ(initial_window({1366, 768}), (Size{640, 480}));
    EXPECT_EQ(initial_window({3840, 2160}), (Size{2560, 1920}));
    EXPECT_EQ(initial_window({0, 0}), (Size{640, 480}));  // display size unknown
}

}  // namespace
}  // namespace host
