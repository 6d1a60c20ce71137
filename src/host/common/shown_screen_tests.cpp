/*
 * Checks which alterations of an adapter make its screen count as changed. Each test first makes
 * one call to set the baseline, then alters the adapter and asks again.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/common/shown_screen.h"

namespace host {
namespace {

TEST(ShownScreen, ChangedOnlyWhenWhatTheScreenShowsChanged) {
    const struct {
        const char* what;
        std::function<void(pc::VideoAdapter&)> change;
        bool changed;
    } cases[] = {
        {"nothing", [](pc::VideoAdapter&) {}, false},
        {"a character", [](pc::VideoAdapter& v) { v.text()[2] = 'A'; }, true},
        {"the last attribute",
         [](pc::VideoAdapter& v) { v.text()[pc::VideoAdapter::text_bytes - 1] = 0x1F; }, true},
        {"the cursor's place",
         [](pc::VideoAdapter& v) {
             v.set_cursor({5, 7});
         },
         true},
        {"the cursor's shape",
         [](pc::VideoAdapter& v) {
             v.set_cursor_shape({0x20, 0x07});
         },
         true},
        {"the mode", [](pc::VideoAdapter& v) { v.set_vbe_mode(0x113); }, true},
        {"the bank alone", [](pc::VideoAdapter& v) { v.set_bank(3); }, false},
    };
    for (const auto& c : cases) {
        // Both are new for each case, so that no alteration carries over into the next.
        pc::VideoAdapter video;
        ShownScreen shown;
        EXPECT_TRUE(shown.changed(video)) << "the first time";
        c.change(video);
        EXPECT_EQ(shown.changed(video), c.changed) << c.what;
        // The call that reported the change also recorded it, so the same screen is not reported
        // twice.
        EXPECT_FALSE(shown.changed(video)) << c.what << ", asked again";
    }
}

TEST(ShownScreen, SeesEveryPixelOfTheFrameAndTheCursorsBlink) {
    pc::VideoAdapter video;
    ShownScreen shown;
    shown.changed(video);
    EXPECT_TRUE(shown.changed(video, false)) << "the cursor blinked off";
    ASSERT_TRUE(video.set_vbe_mode(0x113));
    EXPECT_TRUE(shown.changed(video));
    // The last byte of the 800x600 frame, through the bank window.
    const std::size_t last = 800 * 600 * 2 - 1;
    // The offset is 959999, at two bytes a pixel; with a window of 65536 bytes, for example, that
    // is bank 14, offset 42495.
    ASSERT_TRUE(video.set_bank(last / pc::VideoAdapter::window_size));
    (*video.window())[last % pc::VideoAdapter::window_size] = 0x7F;
    // One byte at the very end differs, which a comparison that stopped short would miss.
    EXPECT_TRUE(shown.changed(video));
    EXPECT_FALSE(shown.changed(video));
}

}  // namespace
}  // namespace host
