/*
 * Runs StandardOutput against real descriptors (a pseudo-terminal, a pipe and /dev/full) and
 * compares the exact bytes that come out at the other end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "host/common/host_failure.h"
#include "host/common/standard_output.h"
#include "host/common/unique_fd.h"

namespace host {
namespace {

// What is there to read on `fd` now.
std::string drain(int fd) {
    std::string text;
    char buffer[256];
    // Stops at end of file or at an error. `fd` must be non-blocking: once empty it then gives
    // EAGAIN, where a blocking read would hang the test.
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, got);
    return text;
}

constexpr char from_outside[] = "Cannot open e\x1b]2;PWNED\x07\\X.TGA: \xc3\xa9\n";

TEST(ProgramOutput, OnATerminalControlCharactersAreShownAsText) {
    int main_fd = -1;
    int sub_fd = -1;
    ASSERT_EQ(openpty(&main_fd, &sub_fd, nullptr, nullptr, nullptr), 0);
    const UniqueFd main_end(main_fd);
    const UniqueFd sub_end(sub_fd);
    termios raw;
    ASSERT_EQ(tcgetattr(sub_fd, &raw), 0);
    // Raw mode turns off output processing, which would otherwise deliver the new line as CR LF
    // and spoil the comparison.
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(sub_fd, TCSANOW, &raw), 0);
    ASSERT_EQ(fcntl(main_fd, F_SETFL, O_NONBLOCK), 0);

    StandardOutput output(sub_fd);
    output.write(from_outside);
    // ESC (0x1B) becomes ^[ and BEL (0x07) becomes ^G, each by c ^ 0x40; the new line stays.
    EXPECT_EQ(drain(main_fd), "Cannot open e^[]2;PWNED^G\\X.TGA: \xc3\xa9\n");
}

TEST(ProgramOutput, IntoAPipeTheBytesGoAsTheyAreOnceReleased) {
    Pipe pipe = make_pipe(O_NONBLOCK);
    StandardOutput output(pipe.write.get());
    output.write("first ");
    output.hold();
    output.write(from_outside);
    EXPECT_EQ(drain(pipe.read.get()), "first ");
    output.release();
    EXPECT_EQ(drain(pipe.read.get()), from_outside);
    output.write("after");
    EXPECT_EQ(drain(pipe.read.get()), "after");
}

TEST(ProgramOutput, AWriteThatFailsIsAHostFailureWithTheReason) {
    const UniqueFd full(open("/dev/full", O_WRONLY));
    ASSERT_TRUE(full);
    StandardOutput output(full.get());
    try {
        output.write("No File Selected.");
        ADD_FAILURE() << "the write did not fail";
    } catch (const HostFailure& failure) {
        EXPECT_STREQ(failure.what(), "cannot write standard output: No space left on device");
    }
    // While held, nothing touches the descriptor, so the full device shows only at release().
    output.hold();
    output.write("held");
    EXPECT_THROW(output.release(), HostFailure);
}

}  // namespace
}  // namespace host
