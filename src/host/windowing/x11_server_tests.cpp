/*
 * Feeds scale_from_resources resource texts as plain strings, so no X server is needed.
 */
#include <gtest/gtest.h>

#include "host/windowing/x11_server.h"

namespace host {
namespace {

// Covers the resource missing, first, between others and without a final newline, values that are
// zero, huge or no number, and a longer name that merely ends in Xft.dpi.
TEST(X11Server, ScaleFromXftDpi) {
    const struct {
        const char* resources;
        int scale;
    } cases[] = {
        {"", 1},
        {"Xft.dpi:\t96\n", 1},
        {"Xcursor.size:\t48\nXft.dpi:\t192\nXft.antialias:\t1\n", 2},
        {"Xft.dpi:\t144\n", 2},  // one and a half: whole multiples only
        {"Xft.dpi: 120", 1},
        {"Xft.dpi:\t288\n", 3},
        {"Xft.dpi:\t0\n", 1},
        {"Xft.dpi:\tlots\n", 1},
        {"Xft.dpi:\t1e300\n", 16},
        {"Xft.dpi:\tnan\n", 1},
        {"XXft.dpi:\t192\n", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scale_from_resources(c.resources), c.scale) << c.resources;
}

}  // namespace
}  // namespace host
