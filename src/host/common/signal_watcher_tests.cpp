#include <gtest/gtest.h>
#include <poll.h>

#include <stdexcept>

#include "host/common/exit_status.h"
#include "host/common/signal_watcher.h"

namespace host {
namespace {

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

TEST(SignalWatcher, SignalsWakeThePipeInOrder) {
    SignalWatcher signals{SIGWINCH, SIGCONT};
    EXPECT_FALSE(readable(signals.fd()));
    EXPECT_FALSE(signals.pending());
    raise(SIGTERM);
    raise(SIGWINCH);
    raise(SIGHUP);
    raise(SIGINT);
    raise(SIGCONT);
    EXPECT_TRUE(readable(signals.fd()));
    EXPECT_TRUE(signals.pending());
    EXPECT_EQ(signals.take(), (std::vector<int>{SIGTERM, SIGWINCH, SIGHUP, SIGINT, SIGCONT}));
    EXPECT_FALSE(readable(signals.fd()));
    EXPECT_FALSE(signals.pending());
    EXPECT_TRUE(signals.take().empty());
}

TEST(SignalWatcher, GivesThePreviousHandlersBack) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before;
    sigaction(SIGHUP, &ignore, &before);
    {
        SignalWatcher signals;
        EXPECT_THROW(SignalWatcher second, std::logic_error);
        struct sigaction during;
        sigaction(SIGHUP, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    struct sigaction after;
    sigaction(SIGHUP, &before, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    SignalWatcher again;  // the first one let go
}

TEST(SignalWatcher, OnlyTheEndingSignalsEndARun) {
    EXPECT_EQ(ending_status(SIGINT), exit_signal_base + 2);
    EXPECT_EQ(ending_status(SIGHUP), exit_signal_base + 1);
    EXPECT_EQ(ending_status(SIGTERM), exit_signal_base + 15);
    EXPECT_EQ(ending_status(SIGWINCH), std::nullopt);
    EXPECT_EQ(ending_status(SIGCONT), std::nullopt);
}

}  // namespace
}  // namespace host
