// The display pass end to end: which files are shown in which mode, how
// their pixels land on the screen, and what is refused.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "viewer_harness.h"

namespace {

using testing_support::run_viewer;
using testing_support::ScratchDir;
using testing_support::Screen;
using testing_support::tga_header;
using testing_support::ViewerRun;

using Rgb = std::array<int, 3>;

// Shows the only file of a fresh directory, then presses `after` at the picture.
ViewerRun show(const std::string& file, const std::string& after = "x",
               const std::function<void(pc::Machine&)>& setup = {}) {
    ScratchDir dir;
    dir.write("pic.tga", file);
    // The first return ends the path prompt, the second takes the one file the menu lists, and the
    // space passes the header screen. `after` then answers the wait at the picture; when it is
    // empty, that wait finds no key left.
    return run_viewer(dir.typed() + "\r\r" + " " + after, setup);
}

// The first screen in a graphics mode, or null.
const Screen* picture(const ViewerRun& run) {
    // The pointer leads into run.screens, so the run must outlive it. Null means that no graphics
    // screen was captured, even if a mode was set.
    for (const Screen& s : run.screens) {
        if (!s.snapshot.text_mode) return &s;
    }
    return nullptr;
}

Rgb at(const Screen& s, int x, int y) {
    const std::uint8_t* p = s.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// A pixel as stored: 8-bit components, given the file's depth.
std::string stored(int bits, Rgb c, int alpha = 0x80) {
    std::string out;
    if (bits == 15 || bits == 16) {
        // Five bits each, red highest, low byte stored first. {200, 100, 50} gives 25, 12 and 6,
        // so 0x6586; with the top bit set it is 0xE586, stored as 86 E5. The top bit is no part of
        // the colour and must not change it.
        const int word = 0x8000 | (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3);
        out += static_cast<char>(word & 0xFF);
        out += static_cast<char>(word >> 8);
        return out;
    }
    out += static_cast<char>(c[2]);
    out += static_cast<char>(c[1]);
    out += static_cast<char>(c[0]);
    if (bits == 32) out += static_cast<char>(alpha);
    return out;
}

// How the screen shows an 8-bit component: reduced to 5 bits, expanded back.
int shown(int v) {
    // The top bits refill the low ones, so that full white stays 255: 200 becomes 25, then 200 | 6
    // = 206, and 255 becomes 31, then 248 | 7 = 255.
    return (v >> 3) << 3 | (v >> 3) >> 2;
}
Rgb shown(Rgb c) {
    return {shown(c[0]), shown(c[1]), shown(c[2])};
}

// One dimension past 640 or 480 is enough for 0x113. Width 65535 would be -1 if read as signed
// 16-bit and would pass the upper limit. The files hold a header and no pixels, which is enough
// since missing bytes draw white.
TEST(DisplayPass, ChoosesTheModeBySize) {
    struct Case {
        std::uint16_t width, height;
        int mode;  // 0: refused with the resolution message
    } cases[] = {
        {800, 600, 0x113}, {801, 600, 0}, {800, 601, 0},   {640, 480, 0x110}, {641, 1, 0x113},
        {1, 481, 0x113},   {0, 0, 0x110}, {0, 480, 0x110}, {65535, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ViewerRun run = show(tga_header({.width = c.width, .height = c.height}));
        const Screen* p = picture(run);
        if (c.mode == 0) {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(run.output, "HiColor Not Supported at Resolutions > 800 X 600.");
            EXPECT_EQ(run.seconds, 3u);
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->snapshot.mode, c.mode);
            EXPECT_EQ(run.seconds, 0u);
        }
    }
}

// display_picture checks type, then size, then depth, and the first failure gives the message: the
// type 1 case is also 900x900, yet must be refused for its type.
TEST(DisplayPass, RefusesOtherImageTypesAndDepths) {
    struct Case {
        tga::Header header;
        const char* message;
    } cases[] = {
        {{.image_type = tga::ImageType{10}, .width = 64, .height = 64},
         "This is not a TARGA type 2 image."},
        {{.image_type = tga::ImageType{3}, .width = 64, .height = 64, .bits_per_pixel = 8},
         "This is not a TARGA type 2 image."},
        {{.image_type = tga::ImageType{1}, .width = 900, .height = 900},
         "This is not a TARGA type 2 image."},
        {{.width = 64, .height = 64, .bits_per_pixel = 8},
         "HiColor Display Needs 15, 16, 24 or 32 Bits Per Pixel."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // With no key after the header screen, the run returns to the menu after the refusal and
        // ends there for want of a key.
        ViewerRun run = show(tga_header(c.header) + std::string(64 * 64 * 3, '\x10'), "");
        EXPECT_EQ(picture(run), nullptr);
        EXPECT_EQ(run.output, c.message);
        EXPECT_EQ(run.seconds, 3u);
        // The message stood at the top left of a blank text screen; then the menu.
        const Screen& menu = run.screens.back();
        EXPECT_EQ(menu.at(3, 24, 5), "<TAB>");
        EXPECT_EQ(run.status, 3);
    }
}

// Descriptors 33, 1, 40 and 8 also set bits below the two origin bits, which must not change the
// placing.
TEST(DisplayPass, PlacesRowsAndColumnsByTheOriginBitsAtEveryDepth) {
    // A 3x2 picture, stored row by row; its display as the file means it.
    const Rgb pixels[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                              {{200, 100, 50}, {8, 16, 24}, {255, 255, 255}}};
    struct Case {
        int bits, descriptor;
    } cases[] = {{24, 32}, {24, 0},  {24, 16}, {24, 48}, {32, 40},
                 {32, 8},  {16, 33}, {16, 1},  {15, 32}, {15, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, descriptor " << c.descriptor);
        const bool top = c.descriptor & 32;
        const bool right_to_left = c.descriptor & 16;
        std::string file = tga_header({.width = 3,
                                       .height = 2,
                                       .bits_per_pixel = static_cast<std::uint8_t>(c.bits),
                                       .descriptor = static_cast<std::uint8_t>(c.descriptor)});
        for (int stored_row = 0; stored_row < 2; ++stored_row) {
            for (int stored_col = 0; stored_col < 3; ++stored_col) {
                // The file's order is worked back from the display. With descriptor 0, stored row
                // 0 is screen row 1, so {200, 100, 50} is written first; with 48, stored column 0
                // is screen column 2, so blue is.
                const int y = top ? stored_row : 1 - stored_row;
                const int x = right_to_left ? 2 - stored_col : stored_col;
                // The alpha runs 0, 40, 80 along a row; the 32-bit colours must come out the same
                // whatever it is.
                file += stored(c.bits, pixels[y][x], stored_col * 40);
            }
        }
        ViewerRun run = show(file);
        const Screen* p = picture(run);
        ASSERT_NE(p, nullptr);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(at(*p, x, y), shown(pixels[y][x])) << x << y;
        EXPECT_EQ(at(*p, 3, 0), (Rgb{0, 0, 0}));  // outside the picture: black
        EXPECT_EQ(at(*p, 0, 2), (Rgb{0, 0, 0}));
    }
}

// read_header has already taken one byte past the 18-byte header, and it counts as the first one
// skipped: an id of 1 needs no further read, and 3 + 4 * 3 = 15 needs 14. When nothing is skipped,
// that byte is the first pixel's blue and has to go back to the stream.
TEST(DisplayPass, SkipsTheIdFieldAndTheColourMap) {
    struct Case {
        tga::Header header;
        std::size_t skipped;
    } cases[] = {
        {{.id_length = 5, .width = 2, .height = 1}, 5},
        {{.id_length = 1, .width = 2, .height = 1}, 1},
        {{.id_length = 3,
          .colour_map_type = 1,
          .colour_map_length = 4,
          .colour_map_entry_bits = 24,
          .width = 2,
          .height = 1},
         3 + 4 * 3},
        {{.colour_map_type = 1,
          .colour_map_length = 2,
          .colour_map_entry_bits = 15,
          .width = 2,
          .height = 1},
         2 * 2},
        // No colour map: the map fields say nothing about the data.
        {{.colour_map_length = 9, .colour_map_entry_bits = 24, .width = 2, .height = 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skipped);
        std::string file = tga_header(c.header) + std::string(c.skipped, '\x77');
        file += stored(24, {248, 0, 8}) + stored(24, {16, 240, 0});
        const ViewerRun run = show(file);
        const Screen* p = picture(run);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(at(*p, 0, 0), shown(Rgb{248, 0, 8}));
        EXPECT_EQ(at(*p, 1, 0), shown(Rgb{16, 240, 0}));
    }
}

TEST(DisplayPass, MissingBytesAtTheEndDrawWhite) {
    // Rows 0 to 239 are whole; row 240 gets a single byte of its 1920, and draw fills the other
    // 1919 with 255.
    std::string file = tga_header({.width = 640, .height = 480, .descriptor = tga::origin_at_top});
    for (int i = 0; i < 640 * 240; ++i) file += stored(24, {0, 0, 160});
    file += stored(24, {160, 0, 0}).substr(0, 1);  // one byte of the next pixel
    ViewerRun run = show(file, "");
    const Screen* p = picture(run);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(at(*p, 639, 239), shown(Rgb{0, 0, 160}));
    EXPECT_EQ(at(*p, 0, 240), (Rgb{255, 255, 0}));  // its blue came from the file
    EXPECT_EQ(at(*p, 1, 240), (Rgb{255, 255, 255}));
    EXPECT_EQ(at(*p, 639, 479), (Rgb{255, 255, 255}));
    EXPECT_EQ(run.status, 3);  // and the pass waits for a key
}

TEST(DisplayPass, AKeyAfterThePictureBringsTheMenuBack) {
    ViewerRun run = show(tga_header({.width = 2, .height = 2}) + std::string(12, '\x40'));
    const Screen& menu = run.screens.back();
    EXPECT_EQ(menu.snapshot.mode, 0x03);
    EXPECT_EQ(menu.at(3, 24, 5), "<TAB>");
    EXPECT_TRUE(picture(run) != nullptr);
}

TEST(DisplayPass, AnExtendedKeyAtTheHeaderScreenEndsThePictureWithItsSecondCode) {
    ScratchDir dir;
    dir.write("pic.tga", tga_header({.width = 2, .height = 2}) + std::string(12, '\x40'));
    // An extended key reads as 0 and then its second code. The 0 is not ESC, so the picture is
    // displayed, and 0x48 ends the wait there at once. The explicit length of 2 keeps the leading
    // NUL in the string.
    ViewerRun run = run_viewer(dir.typed() + "\r\r" + std::string("\0\x48", 2));
    // No wait at the picture: the menu follows the header screen at once.
    EXPECT_EQ(picture(run), nullptr);
    EXPECT_EQ(run.screens.back().at(3, 24, 5), "<TAB>");
    bool set = false;
    // With no graphics screen captured, the interrupt log has to show that a mode was set: AX =
    // 0x4F02 is the VBE call for it.
    for (const pc::InterruptCall& call : run.interrupts) set |= call.in.x.ax == 0x4F02;
    EXPECT_TRUE(set);
}

TEST(DisplayPass, ARefusedModeEndsTheProgramWithStatusOne) {
    ViewerRun run = show(tga_header({.width = 640, .height = 480}), "",
                         [](pc::Machine& m) { m.video().refuse_mode(0x110); });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "This Video Mode is not supported.\n");
}

TEST(DisplayPass, SwitchesBanksOnlyWhenNeeded) {
    // Both modes hold two bytes a pixel, and a bank is 64 KiB. 640 * 480 * 2 = 614400 bytes reach
    // into bank 9, which is 9 changes from bank 0; 800 * 600 * 2 = 960000 reach bank 14. With the
    // origin at the top the rows climb through memory, so no bank is entered twice.
    struct Case {
        std::uint16_t width, height;
        std::uint8_t descriptor;
        std::size_t switches;
    } cases[] = {{640, 480, 32, 9}, {800, 600, 32, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << +c.descriptor);
        std::string file =
            tga_header({.width = c.width, .height = c.height, .descriptor = c.descriptor});
        file += std::string(static_cast<std::size_t>(c.width) * c.height * 3, '\x20');
        ViewerRun run = show(file);
        std::size_t switches = 0;
        for (const pc::InterruptCall& call : run.interrupts) switches += call.in.x.ax == 0x4F05;
        EXPECT_EQ(switches, c.switches);
    }
}

}  // namespace
