#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "host/common/exit_status.h"
#include "host/common/signal_watcher.h"

namespace host {
namespace {

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // With a timeout of 0, poll() reports the state of this moment and does not block.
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
        // The throw comes before any handler is replaced, so the first watcher keeps working.
        EXPECT_THROW(SignalWatcher second, std::logic_error);
        struct sigaction during;
        sigaction(SIGHUP, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    struct sigaction after;
    // One call reads what the watcher left in place and puts back the handler from before the
    // test.
    sigaction(SIGHUP, &before, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    SignalWatcher again;  // the first one let go
}

// The same file as `fd` is open as, or not.
bool same_file(int a, int b) {
    struct stat first;
    struct stat second;
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// A write blocked on a pipe no one reads, as on a stalled terminal: a
// signal that does not end the run leaves it blocked, an ending one lets
// it go on into the sink. The pipe is put back once it takes writes again.
TEST(SignalWatcher, AnEndingSignalLetsABlockedWriteGoOn) {
    Pipe pipe = make_pipe(O_CLOEXEC);
    const int fd = fcntl(pipe.write.get(), F_DUPFD_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    const UniqueFd owned(fd);
    SignalWatcher signals{SIGWINCH};
    signals.divert_on_end(fd);
    EXPECT_TRUE(signals.take_back(std::chrono::milliseconds(0)));  // never diverted
    std::atomic<bool> written{false};
    std::thread writer([&] {
        const std::string bytes(1 << 20, 'x');  // far more than a pipe holds
        std::string_view rest = bytes;
        while (!rest.empty()) {
            const ssize_t count = write(fd, rest.data(), rest.size());
            if (count > 0) rest.remove_prefix(static_cast<std::size_t>(count));
        }
        written = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_kill(writer.native_handle(), SIGWINCH);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(written);
    pthread_kill(writer.native_handle(), SIGTERM);
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(signals.take(), (std::vector<int>{SIGWINCH, SIGTERM}));
    EXPECT_FALSE(same_file(fd, pipe.write.get()));
    // Still full: not back yet.
    EXPECT_FALSE(signals.take_back(std::chrono::milliseconds(10)));
    fcntl(pipe.read.get(), F_SETFL, O_NONBLOCK);
    char drained[65536];
    while (read(pipe.read.get(), drained, sizeof drained) > 0) {
    }
    EXPECT_TRUE(signals.take_back(std::chrono::milliseconds(1000)));
    EXPECT_TRUE(same_file(fd, pipe.write.get()));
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
