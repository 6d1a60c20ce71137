/*
 * Follows real pipe descriptors through moves, assignment, release and reset, asking the system
 * whether each number is still open.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <utility>

#include "host/common/unique_fd.h"

namespace host {
namespace {

bool open_fd(int fd) {
    // F_GETFD changes nothing and fails on a number that is not open.
    return fcntl(fd, F_GETFD) != -1;
}

TEST(UniqueFd, ClosesWhatItHoldsOnceWhereverItWasMoved) {
    Pipe pipe = make_pipe(O_CLOEXEC);
    const int read_end = pipe.read.get();
    const int write_end = pipe.write.get();
    {
        UniqueFd moved(std::move(pipe.read));
        EXPECT_FALSE(pipe.read);
        EXPECT_EQ(moved.get(), read_end);
        UniqueFd assigned;
        assigned = std::move(moved);
        EXPECT_FALSE(moved);
        EXPECT_TRUE(open_fd(read_end));
        // Assigning over a held descriptor closes that one.
        assigned = std::move(pipe.write);
        EXPECT_FALSE(open_fd(read_end));
        EXPECT_TRUE(open_fd(write_end));
    }
    EXPECT_FALSE(open_fd(write_end));
}

TEST(UniqueFd, LetsGoWithoutClosing) {
    Pipe pipe = make_pipe(O_CLOEXEC);
    const int fd = pipe.read.release();
    EXPECT_FALSE(pipe.read);
    // Nothing is held any more, so this closes nothing.
    pipe.read.reset();
    EXPECT_TRUE(open_fd(fd));
    // Takes the descriptor back, so that it is closed when the test ends.
    pipe.read.reset(fd);
    pipe.read.reset(fd);  // the same one again: still open
    EXPECT_TRUE(open_fd(fd));
}

}  // namespace
}  // namespace host
