#include <gtest/gtest.h>

#include "host/launch/window_choice.h"

namespace host {
namespace {

TEST(WindowChoice, TheX11WindowWhereSdlWouldDrawOnX11) {
    const struct {
        const char* systems;
        const char* video_driver;
        const char* render_driver;
        bool x11;
    } cases[] = {
        {"x11", nullptr, nullptr, true},
        {"x11,wayland", nullptr, nullptr, true},
        {"x11", "", "", true},
        {"x11,wayland", "x11", nullptr, true},
        {"x11,wayland", "X11", nullptr, true},
        {"x11,wayland", "x11,wayland", nullptr, true},
        {"wayland,x11", "x11", nullptr, true},
        // Wayland's first, or chosen: SDL's window, on Wayland.
        {"wayland", nullptr, nullptr, false},
        {"wayland,x11", nullptr, nullptr, false},
        {"x11,wayland", "wayland", nullptr, false},
        {"x11,wayland", "wayland,x11", nullptr, false},
        // SDL_VIDEODRIVER names X11, but no X server answered.
        {"wayland", "x11", nullptr, false},
        {"", nullptr, nullptr, false},
        // A renderer of SDL's is asked for.
        {"x11", nullptr, "software", false},
        {"x11", nullptr, "opengl", false},
        // Not the name of X11's driver.
        {"x11x", nullptr, nullptr, false},
        {"x11", "x1", nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(x11_window_may_serve(c.systems, c.video_driver, c.render_driver), c.x11)
            << c.systems << " / " << (c.video_driver ? c.video_driver : "(unset)") << " / "
            << (c.render_driver ? c.render_driver : "(unset)");
    }
}

}  // namespace
}  // namespace host
