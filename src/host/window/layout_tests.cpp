#include <gtest/gtest.h>

#include "host/window/layout.h"

namespace host {
namespace {

TEST(Layout, TextScreenHasTheMonitorsFourByThreeShape) {
    pc::VideoAdapter video;
    EXPECT_EQ(monitor_shape(video), (Size{640, 480}));
    ASSERT_TRUE(video.set_vbe_mode(0x113));
    EXPECT_EQ(monitor_shape(video), (Size{800, 600}));
}

TEST(Layout, ScreenGoesAtWholeMultiplesLetterboxed) {
    const struct {
        Size shape;
        Size output;
        Rect placed;
    } cases[] = {
        {{640, 480}, {640, 480}, {0, 0, 640, 480}},
        {{640, 480}, {1280, 960}, {0, 0, 1280, 960}},
        {{640, 480}, {1920, 1440}, {0, 0, 1920, 1440}},  // three times
        {{640, 480}, {1920, 1080}, {320, 60, 1280, 960}},
        {{640, 480}, {1279, 959}, {319, 239, 640, 480}},  // not yet twice
        {{800, 600}, {1280, 960}, {240, 180, 800, 600}},
        {{640, 480}, {1300, 1001}, {10, 20, 1280, 960}},
        // Too small for even one: scaled down, the shape kept.
        {{800, 600}, {640, 480}, {0, 0, 640, 480}},
        {{800, 600}, {700, 500}, {17, 0, 666, 500}},
        {{800, 600}, {400, 600}, {0, 150, 400, 300}},
        {{640, 480}, {0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(place_screen(c.shape, c.output), c.placed)
            << c.shape.width << "x" << c.shape.height << " in " << c.output.width << "x"
            << c.output.height;
    }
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
