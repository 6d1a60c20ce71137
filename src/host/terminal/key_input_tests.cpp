#include <gtest/gtest.h>
#include <unistd.h>

#include <string_view>

#include "host/terminal/key_input.h"

namespace host {
namespace {

// A pipe standing in for the terminal.
class FakeTerminal {
  public:
    FakeTerminal() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        read_fd_ = fds[0];
        write_fd_ = fds[1];
    }
    ~FakeTerminal() {
        close(read_fd_);
        hang_up();
    }
    int fd() const { return read_fd_; }
    void type(std::string_view bytes) {
        EXPECT_EQ(write(write_fd_, bytes.data(), bytes.size()), std::ssize(bytes));
    }
    void hang_up() {
        if (write_fd_ >= 0) close(write_fd_);
        write_fd_ = -1;
    }

  private:
    int read_fd_;
    int write_fd_;
};

TEST(KeyInput, KeepsWhatTheKeyboardBufferHasNoRoomFor) {
    FakeTerminal terminal;
    KeyInput input(terminal.fd());
    const std::string line = "ABCDEFGHIJKLMNOPQRST\r";
    terminal.type(line);
    ASSERT_TRUE(input.read());
    pc::Keyboard keys;
    input.deliver(keys);
    std::string typed;
    while (!keys.empty()) typed += static_cast<char>(keys.pop() & 0xFF);
    EXPECT_EQ(typed, line.substr(0, pc::Keyboard::capacity));
    input.deliver(keys);
    while (!keys.empty()) typed += static_cast<char>(keys.pop() & 0xFF);
    EXPECT_EQ(typed, line);
}

TEST(KeyInput, EscapeAloneOnlyOnceNothingFollows) {
    FakeTerminal terminal;
    KeyInput input(terminal.fd());
    pc::Keyboard keys;
    terminal.type("\x1b");
    ASSERT_TRUE(input.read());
    input.deliver(keys);
    EXPECT_TRUE(input.unfinished());
    EXPECT_TRUE(keys.empty());
    terminal.type("[B");  // the rest of Down, sent late
    ASSERT_TRUE(input.read());
    EXPECT_FALSE(input.unfinished());
    input.deliver(keys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys.pop(), pc::bios_key(pc::scan::down, 0));

    terminal.type("\x1b");
    ASSERT_TRUE(input.read());
    input.finish();
    EXPECT_FALSE(input.unfinished());
    input.deliver(keys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys.pop(), pc::ascii_key(27));
}

TEST(KeyInput, EndOfInputIsReported) {
    FakeTerminal terminal;
    KeyInput input(terminal.fd());
    terminal.type("x");
    terminal.hang_up();
    EXPECT_TRUE(input.read());
    EXPECT_FALSE(input.read());
}

}  // namespace
}  // namespace host
