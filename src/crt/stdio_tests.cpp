/*
 * Runs the library on a loaded program and compares what its host has received at each point. The
 * tests cover when buffered text leaves and what exit does with pending text and open streams.
 */
#include <gtest/gtest.h>

#include <string>

#include "crt/dos.h"
#include "crt/stdio.h"
#include "crt/stdlib.h"
#include "scratch_dir.h"
#include "viewer_harness.h"

namespace {

using testing_support::LoadedProgram;
using testing_support::ScratchDir;

TEST(StandardOutput, ALineGoesOutAtItsNewlineAndTheRestBeforeAPause) {
    LoadedProgram program;
    crt::printf("half a line");
    EXPECT_EQ(program.host.output(), "");
    crt::printf(", the rest\nand more");
    EXPECT_EQ(program.host.output(), "half a line, the rest\n");
    crt::sleep(1);
    EXPECT_EQ(program.host.output(), "half a line, the rest\nand more");
}

TEST(StandardOutput, PendingTextGoesOutBeforeTheBiosChangesTheScreen) {
    LoadedProgram program;
    crt::printf("before");
    REGS regs;
    regs.h.ah = 0x00;  // set mode 3: clears the screen the text goes to
    regs.h.al = 0x03;
    // The flush must come before the mode change, which then clears the text and leaves the first
    // cell blank.
    crt::int86(0x10, &regs, &regs);
    EXPECT_EQ(program.host.output(), "before");
    EXPECT_EQ(program.video().character(0, 0), ' ');
}

TEST(Exit, FlushesStandardOutputAndClosesEveryStream) {
    ScratchDir dir;
    dir.write("a.tga", "x");
    const std::string path = dir.typed() + "/a.tga";
    LoadedProgram program;
    // The returned pointers are not kept, so the slots stay taken until exit empties the table.
    for (int i = 0; i < crt::open_max; ++i) ASSERT_NE(crt::fopen(path.c_str(), "rb"), nullptr);
    EXPECT_EQ(crt::fopen(path.c_str(), "rb"), nullptr);  // all twenty in use
    crt::printf("Exiting...");
    EXPECT_THROW(crt::exit(0), pc::ProgramExit);
    EXPECT_EQ(program.host.output(), "Exiting...");
    // This open succeeds only if exit freed a slot.
    EXPECT_NE(crt::fopen(path.c_str(), "rb"), nullptr);
}

}  // namespace
