/*
 * Checks the pixel output on an emulated PC by reading back what arrived: colours, bytes in video
 * memory, the mapped bank and the BIOS calls made. The code under test keeps its mode and bank in
 * globals, so the tests that depend on them build a LoadedProgram first, one for each case where
 * they loop. Set_Vid has to come before plot, which computes addresses from the sizes it records.
 * When the program ends itself, the test catches ProgramExit and reads the message from the host's
 * output.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "program/plothi.h"
#include "viewer_harness.h"

namespace {

using testing_support::LoadedProgram;

// The low three bits of each component are dropped, so 7 gives 0 and 8 gives 1. For 128, 64, 32
// the five-bit values are 16, 8 and 4: 0x4000 | 0x0100 | 0x0004 is 0x4104.
TEST(HiColor, PacksFiveBitsOfEachComponent) {
    struct Case {
        BYTE r, g, b;
        WORD expected;
    } cases[] = {
        {255, 255, 255, 0x7FFF}, {255, 0, 0, 0x7C00}, {0, 255, 0, 0x03E0},   {0, 0, 255, 0x001F},
        {8, 8, 8, 0x0421},       {7, 7, 7, 0x0000},   {128, 64, 32, 0x4104},
    };
    for (const Case& c : cases) EXPECT_EQ(HiColor(c.r, c.g, c.b), c.expected);
    for (int v = 0; v < 256; ++v) {  // every value of each channel, alone
        EXPECT_EQ(HiColor(v, 0, 0), (v >> 3) << 10);
        EXPECT_EQ(HiColor(0, v, 0), (v >> 3) << 5);
        EXPECT_EQ(HiColor(0, 0, v), v >> 3);
    }
}

// Every width up to a few steps of the widest vectors, each pixel size: the
// row is read from the end of its buffer, so that AddressSanitizer sees a
// read past it, and the colours are checked against the plain rule with a
// guard after them that must stay.
TEST(HiColorRow, ConvertsExactlyTheRowAsThePlainRule) {
    // A fixed seed, so that a failing case gets the same bytes on the next full run.
    std::mt19937 random(1224);
    for (int vector_bits : testing_support::row_vector_widths()) {
        for (int bytes : {2, 3, 4}) {
            // 70 pixels are four steps of sixteen or eight steps of eight, with six left over; 0
            // covers the empty row.
            for (int count = 0; count <= 70; ++count) {
                SCOPED_TRACE(testing::Message() << vector_bits << "-bit vectors, " << bytes
                                                << " bytes, " << count << " pixels");
                LoadedProgram program;
                // Set after loading, which picks the width by the processor and would replace this
                // one.
                Row_Vector_Bits = vector_bits;
                std::vector<BYTE> file(count * bytes);
                for (BYTE& b : file) b = static_cast<BYTE>(random());
                // The guard has bit 15 set, which no converted colour has, so a colour written one
                // too far cannot pass for it.
                std::vector<WORD> colors(count + 1, 0xBEEF);
                HiColor_Row(file.data(), colors.data(), count, bytes);
                for (int i = 0; i < count; ++i) {
                    const BYTE* p = &file[i * bytes];
                    const WORD expected =
                        bytes == 2 ? (p[0] | p[1] << 8) & 0x7FFF : HiColor(p[2], p[1], p[0]);
                    ASSERT_EQ(colors[i], expected) << "pixel " << i;
                }
                EXPECT_EQ(colors[count], 0xBEEF);
            }
        }
    }
}

// The cases sit on both sides of a bank boundary. In mode 0x110 a row is 1280 bytes, so row 51
// starts at 65280: x = 127 adds 254 and gives 0xFFFE, the last pixel of bank 0, and x = 128 gives
// 0x10000, the first of bank 1.
TEST(Plot, LandsAtItsBankAndOffset) {
    struct Case {
        WORD mode, x, y, bank, offset;
    } cases[] = {
        {0x110, 127, 51, 0, 0xFFFE},   {0x110, 128, 51, 1, 0x0000}, {0x110, 639, 479, 9, 0x5FFE},
        {0x113, 767, 40, 0, 0xFFFE},   {0x113, 768, 40, 1, 0x0000}, {0x113, 0, 41, 1, 0x0040},
        {0x113, 799, 599, 14, 0xA5FE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        LoadedProgram program;
        Set_Vid(c.mode);
        plot(c.x, c.y, 0x4A3B);
        EXPECT_EQ(CUR_PAGE, c.bank);
        EXPECT_EQ(program.video().bank(), c.bank);
        // The bank and offset joined again into a position in the whole of video memory,
        // independent of the bank now mapped.
        const std::size_t at = c.bank * 0x10000u + c.offset;
        EXPECT_EQ(program.video().memory()[at], 0x3B);  // low byte first
        EXPECT_EQ(program.video().memory()[at + 1], 0x4A);
    }
}

TEST(Plot, SwitchesBanksOnlyWhenTheBankChanges) {
    LoadedProgram program;
    Set_Vid(0x110);
    plot(0, 0, 1);  // first pixel after start: bank 0, no switch
    EXPECT_EQ(program.vbe_calls(0x05).size(), 0u);
    for (WORD x = 128; x < 640; ++x) plot(x, 51, 1);  // all of bank 1
    EXPECT_EQ(program.vbe_calls(0x05).size(), 1u);

    // The screen takes 614400 bytes, which reach into bank 9.
    for (WORD y = 0; y < 480; ++y)
        for (WORD x = 0; x < 640; ++x) plot(x, y, 1);
    // Back to 0 once, then nine switches on the way down.
    EXPECT_EQ(program.vbe_calls(0x05).size(), 1u + 1u + 9u);
    // The page travels in dx; bx is 0 for "set the position" of window A.
    EXPECT_EQ(program.vbe_calls(0x05).back().x.dx, 9);
    EXPECT_EQ(program.vbe_calls(0x05).back().x.bx, 0);
}

// 960000 bytes span banks 0 to 14. Addresses only rise in this order, so each bank after the first
// is entered once.
TEST(Plot, AFullScreenOf800x600Switches14Times) {
    LoadedProgram program;
    Set_Vid(0x113);
    for (WORD y = 0; y < 600; ++y)
        for (WORD x = 0; x < 800; ++x) plot(x, y, 1);
    EXPECT_EQ(program.vbe_calls(0x05).size(), 14u);
}

TEST(Plot, ASecondPictureStartsInBankZeroAgain) {
    LoadedProgram program;
    Set_Vid(0x110);
    plot(639, 479, 1);
    ASSERT_EQ(program.video().bank(), 9);
    Set_Vid(0x110);
    EXPECT_EQ(CUR_PAGE, 0);  // the mode set mapped bank 0
    // Had CUR_PAGE stayed 9, plot would see no change of bank, skip the switch and write into bank
    // 0.
    plot(639, 479, 0x1234);  // bottom-up drawing starts in the last bank
    EXPECT_EQ(program.video().memory()[9 * 0x10000 + 0x5FFE], 0x34);
}

TEST(SetVid, RecordsTheSizesThenAsksTheBios) {
    struct Case {
        WORD mode;
        std::uint32_t width, height;
        BYTE bytes;
    } cases[] = {
        {0x100, 640, 400, 1}, {0x101, 640, 480, 1}, {0x103, 800, 600, 1},
        {0x110, 640, 480, 2}, {0x113, 800, 600, 2},
    };
    for (const Case& c : cases) {
        LoadedProgram program;
        Set_Vid(c.mode);
        EXPECT_EQ(XMAX, c.width);
        EXPECT_EQ(YMAX, c.height);
        EXPECT_EQ(Bytes_Per_Pixel, c.bytes);
        // Exactly one mode set, so a second call would fail here as well.
        ASSERT_EQ(program.vbe_calls(0x02).size(), 1u);
        EXPECT_EQ(program.vbe_calls(0x02)[0].x.bx, c.mode);
        EXPECT_EQ(program.video().mode(), c.mode);
    }
}

// 0x102 is not in the table Set_Vid searches, so it exits before recording sizes or reaching the
// interrupt.
TEST(SetVid, AModeOutsideTheTableEndsTheProgramWithoutABiosCall) {
    LoadedProgram program;
    try {
        Set_Vid(0x102);
        FAIL() << "Set_Vid returned";
    } catch (const pc::ProgramExit& end) {
        EXPECT_EQ(end.status, 1);
    }
    EXPECT_EQ(program.host.output(), "\n This mode is not supported.\n");
    EXPECT_TRUE(program.vbe_calls(0x02).empty());
}

// Only 0x110 is made to refuse here; 0x70 and 0x71 are in the program's table, yet the BIOS turns
// them down without that.
TEST(SetVid, ARefusedModeEndsTheProgram) {
    struct Case {
        WORD mode;
        std::uint32_t width;
    } cases[] = {{0x70, 640}, {0x71, 800}, {0x110, 640}};
    for (const Case& c : cases) {
        LoadedProgram program;
        program.video().refuse_mode(0x110);
        try {
            Set_Vid(c.mode);
            FAIL() << "Set_Vid returned";
        } catch (const pc::ProgramExit& end) {
            EXPECT_EQ(end.status, 1);
        }
        EXPECT_EQ(XMAX, c.width);  // recorded before the BIOS said no
        // at() throws when no call was made, so a missing call fails the test instead of reading
        // past the end.
        EXPECT_EQ(program.vbe_calls(0x02).at(0).x.bx, c.mode);
        EXPECT_EQ(program.host.output(), "This Video Mode is not supported.\n");
    }
}

TEST(TextMode, EndVidAndTheCursor) {
    LoadedProgram program;
    Set_Vid(0x113);
    End_Vid();
    EXPECT_EQ(program.video().mode(), 0x03);
    EXPECT_EQ(program.video().character(0, 0), ' ');
    End_Vid();  // twice in a row is fine
    EXPECT_EQ(program.video().mode(), 0x03);

    // Starts from a visible shape, so that curoff has something to hide.
    program.video().set_cursor_shape({0x00, 0x0F});
    curoff();
    EXPECT_FALSE(program.video().cursor_shape().visible());
    curon();
    EXPECT_EQ(program.video().cursor_shape().start, 0x0C);
    EXPECT_EQ(program.video().cursor_shape().end, 0x0D);
}

}  // namespace
