/*
 * Raises real signals in the test process and checks that they come out of the pipe in the order
 * raised, and that the actions found at the start come back at the end.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <stdexcept>

#include "host/terminal/signal_pipe.h"

namespace host {
namespace {

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // A timeout of zero asks without waiting.
    return poll(&p, 1, 0) == 1;
}

TEST(SignalPipe, SignalsWakeThePipeInOrder) {
    SignalPipe signals;
    EXPECT_FALSE(readable(signals.fd()));
    // raise() returns after the handler has run, so each byte is in the pipe before the next
    // signal.
    raise(SIGTERM);
    raise(SIGWINCH);
    raise(SIGHUP);
    raise(SIGINT);
    raise(SIGCONT);
    EXPECT_TRUE(readable(signals.fd()));
    EXPECT_EQ(signals.take(), (std::vector<int>{SIGTERM, SIGWINCH, SIGHUP, SIGINT, SIGCONT}));
    EXPECT_FALSE(readable(signals.fd()));
    EXPECT_TRUE(signals.take().empty());
}

TEST(SignalPipe, GivesThePreviousHandlersBack) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before;
    sigaction(SIGHUP, &ignore, &before);
    {
        SignalPipe signals;
        EXPECT_THROW(SignalPipe second, std::logic_error);
        struct sigaction during;
        sigaction(SIGHUP, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    struct sigaction after;
    // Reads the action left behind and restores the one from before the test in one call.
    sigaction(SIGHUP, &before, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    SignalPipe again;  // the first one let go
}

}  // namespace
}  // namespace host
