/*
 * Drives the int 10h handler through register records and checks the outcome both in the returned
 * registers and in the adapter's own state. Each test builds its own VideoAdapter, so tests share
 * nothing, but inside a test the calls build on each other: typically a mode set, then a bank
 * switch, then bytes written through the window and looked up in the flat video memory behind it.
 * The teletype test skips the interrupt and works on text cells and the cursor.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pc/bios/video_bios.h"

namespace pc::bios {
namespace {

// AH=4Fh selects the VBE functions and AL the one wanted. In the answer AH is 00h for success and
// 01h for failure, which is what the tests compare.
REGS vbe(VideoAdapter& video, BYTE function, WORD bx, WORD dx = 0) {
    REGS in{}, out{};
    in.h.ah = 0x4F;
    in.h.al = function;
    in.x.bx = bx;
    in.x.dx = dx;
    video_bios(video, in, out);
    return out;
}

TEST(VideoBios, VbeModeSetTakesOnlyTheAdaptersModes) {
    struct Case {
        WORD mode;
        bool ok;
        int width, height, bytes;
    } cases[] = {
        {0x100, true, 640, 400, 1}, {0x101, true, 640, 480, 1}, {0x103, true, 800, 600, 1},
        {0x110, true, 640, 480, 2}, {0x113, true, 800, 600, 2}, {0x70, false, 0, 0, 0},
        {0x71, false, 0, 0, 0},     {0x102, false, 0, 0, 0},    {0x111, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        VideoAdapter video;
        REGS out = vbe(video, 0x02, c.mode);
        EXPECT_EQ(out.h.al, 0x4F);
        EXPECT_EQ(out.h.ah, c.ok ? 0x00 : 0x01);
        // A refused mode must leave a new adapter in the text mode it started in, so a caller
        // can't end up half switched.
        EXPECT_EQ(video.mode(), c.ok ? c.mode : VideoAdapter::text_mode);
        if (c.ok) {
            EXPECT_EQ(video.width(), c.width);
            EXPECT_EQ(video.height(), c.height);
            EXPECT_EQ(video.bytes_per_pixel(), c.bytes);
        }
    }
}

TEST(VideoBios, ModeSetClearsMemoryAndMapsBankZero) {
    VideoAdapter video;
    vbe(video, 0x02, 0x113);
    vbe(video, 0x05, 0x0000, 9);
    (*video.window())[0x1234] = 0x55;
    // Bank 9 starts at 9 * 65536 = 589824, so offset 1234h of the window is byte 594484 of video
    // memory.
    ASSERT_EQ(video.memory()[9 * 0x10000 + 0x1234], 0x55);

    vbe(video, 0x02, 0x110);
    EXPECT_EQ(video.bank(), 0);
    EXPECT_EQ(video.memory()[9 * 0x10000 + 0x1234], 0);
    // The window is a pointer to the current mapping, so comparing what it points to shows that
    // bank 0 is mapped again.
    EXPECT_EQ(*video.window(), video.memory());
}

TEST(VideoBios, ModeSetClearsEveryBankWrittenSinceTheLastOne) {
    VideoAdapter video;
    (*video.window())[0x10] = 0x01;  // bank 0 is mapped from the start
    vbe(video, 0x02, 0x113);
    // Bank 3 is mapped twice and bank 15 is the last one, so neither a repeat nor the upper end
    // may escape the clearing.
    for (WORD bank : {3, 15, 3}) {
        vbe(video, 0x05, 0x0000, bank);
        (*video.window())[0xFFFF] = 0x77;
    }
    vbe(video, 0x02, 0x110);
    vbe(video, 0x02, 0x113);  // nothing mapped in between but bank 0
    const BYTE* memory = video.memory();
    EXPECT_TRUE(
        std::all_of(memory, memory + VideoAdapter::memory_size, [](BYTE b) { return b == 0; }));
}

TEST(VideoBios, RefusedModeLeavesEverythingAsItWas) {
    VideoAdapter video;
    video.refuse_mode(0x110);
    vbe(video, 0x02, 0x113);
    (*video.window())[7] = 0x11;
    // Mode 110h is normally accepted; refuse_mode makes the adapter turn it down. The byte written
    // before must survive, so clearing may only happen once the mode is accepted.
    REGS out = vbe(video, 0x02, 0x110);
    EXPECT_EQ(out.h.ah, 0x01);
    EXPECT_EQ(video.mode(), 0x113);
    EXPECT_EQ(video.memory()[7], 0x11);
}

TEST(VideoBios, WindowControlSetsAndReadsWindowA) {
    VideoAdapter video;
    vbe(video, 0x02, 0x110);
    EXPECT_EQ(vbe(video, 0x05, 0x0000, 15).h.ah, 0x00);  // the last bank of 1 MiB
    // DX goes in as 0 here, so the 15 can only come from the adapter.
    EXPECT_EQ(vbe(video, 0x05, 0x0100).x.dx, 15);        // BH=01h reads it back

    // Beyond video memory: refused, the mapping stays.
    EXPECT_EQ(vbe(video, 0x05, 0x0000, 16).h.ah, 0x01);
    EXPECT_EQ(vbe(video, 0x05, 0x0000, 0xFFFF).h.ah, 0x01);
    EXPECT_EQ(video.bank(), 15);
    // The last byte of the window is the last byte of video memory.
    (*video.window())[0xFFFF] = 0xAB;
    EXPECT_EQ(video.memory()[VideoAdapter::memory_size - 1], 0xAB);
}

TEST(VideoBios, UnknownFunctionsFailWithoutHarm) {
    VideoAdapter video;
    EXPECT_EQ(vbe(video, 0x99, 0).h.ah, 0x01);
    REGS in{}, out{};
    in.h.ah = 0x55;
    in.x.cx = 0x1234;
    video_bios(video, in, out);
    // The output record started zeroed, so this value shows that an unhandled call passes the
    // registers through.
    EXPECT_EQ(out.x.cx, 0x1234);
}

TEST(VideoBios, TextModeSetBlanksTheScreen) {
    VideoAdapter video;
    vbe(video, 0x02, 0x110);
    // A cell is a character byte and an attribute byte, so byte 100 is the character at column 50
    // of row 0.
    video.text()[100] = 'x';
    REGS in{}, out{};
    in.h.ah = 0x00;
    in.h.al = 0x03;
    video_bios(video, in, out);
    EXPECT_EQ(video.mode(), 0x03);
    EXPECT_EQ(video.character(50, 0), ' ');
    EXPECT_EQ(video.attribute(79, 24), 0x07);
    EXPECT_EQ(video.cursor().column, 0);
    EXPECT_EQ(video.cursor().row, 0);
}

TEST(VideoBios, CursorShapeAndPosition) {
    VideoAdapter video;
    REGS in{}, out{};
    in.h.ah = 0x01;
    // Bit 5 of CH hides the cursor; 0Ch and 0Dh further down are ordinary start and end scan
    // lines.
    in.h.ch = 0x20;
    video_bios(video, in, out);
    EXPECT_FALSE(video.cursor_shape().visible());
    in.h.ch = 0x0C;
    in.h.cl = 0x0D;
    video_bios(video, in, out);
    EXPECT_TRUE(video.cursor_shape().visible());

    in.h.ah = 0x02;
    in.h.dl = 79;
    in.h.dh = 24;
    video_bios(video, in, out);
    in = {};
    in.h.ah = 0x03;
    video_bios(video, in, out);
    EXPECT_EQ(out.h.dl, 79);
    EXPECT_EQ(out.h.dh, 24);
    EXPECT_EQ(out.h.ch, 0x0C);
    EXPECT_EQ(out.h.cl, 0x0D);
}

TEST(Teletype, WrapsAtTheLastColumnAndScrollsAtTheBottom) {
    VideoAdapter video;
    video.text()[1] = 0x1F;  // the first cell's attribute stays
    teletype(video, 'A');
    EXPECT_EQ(video.character(0, 0), 'A');
    EXPECT_EQ(video.attribute(0, 0), 0x1F);

    video.set_cursor({79, 24});
    // Cell 24 * 80 + 79 = 1999 is the last one, and its attribute is byte 3999 of the screen.
    video.text()[(24 * 80 + 79) * 2 + 1] = 0x4E;
    video.text()[(1 * 80) * 2] = 'B';
    teletype(video, 'Z');  // fills the last cell, then scrolls
    EXPECT_EQ(video.character(79, 23), 'Z');
    EXPECT_EQ(video.character(0, 0), 'B');
    EXPECT_EQ(video.character(0, 24), ' ');
    EXPECT_EQ(video.cursor().column, 0);
    EXPECT_EQ(video.cursor().row, 24);

    // CR returns to column 0, 'C' moves to column 1, and the backspace brings the cursor back to
    // 0.
    teletype(video, '\r');
    teletype(video, 'C');
    teletype(video, 8);
    EXPECT_EQ(video.cursor().column, 0);
}

}  // namespace
}  // namespace pc::bios
