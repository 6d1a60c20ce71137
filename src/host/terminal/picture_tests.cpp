#include <gtest/gtest.h>

#include "host/terminal/picture.h"

namespace host {
namespace {

TEST(Picture, FitsTheTerminalKeepingItsAspectInTheMiddle) {
    const struct {
        int width, height;
        TerminalSize area;
        Placement place;
    } cases[] = {
        // Cells twice as high as wide unless the terminal says otherwise.
        {640, 480, {100, 30, 0, 0}, {10, 0, 80, 30}},
        {800, 600, {100, 30, 0, 0}, {10, 0, 80, 30}},
        {640, 480, {200, 30, 0, 0}, {60, 0, 80, 30}},
        {640, 480, {80, 60, 0, 0}, {0, 15, 80, 30}},
        {640, 480, {60, 20, 0, 0}, {3, 0, 53, 20}},
        // Square cells of 10x10 pixels.
        {640, 480, {100, 30, 1000, 300}, {30, 0, 40, 30}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fit_picture(c.width, c.height, c.area), c.place)
            << c.width << "x" << c.height << " in " << c.area.columns << "x" << c.area.rows;
    }
}

}  // namespace
}  // namespace host
