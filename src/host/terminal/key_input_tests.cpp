#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "host/common/unique_fd.h"
#include "host/terminal/key_input.h"
#include "host/terminal/terminal_session.h"

namespace host {
namespace {

constexpr WORD ext(BYTE scan) {
    return pc::bios_key(scan, 0);
}
WORD key(char c) {
    return pc::ascii_key(static_cast<BYTE>(c));
}

// curses started on a pseudo-terminal of type `term`, which the test types
// at.
class FakeTerminal {
  public:
    explicit FakeTerminal(const char* term)
        : typed_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)),
          in_(open_terminal("r")),
          out_(open_terminal("w")),
          input_(fileno(in_.get())),
          screen_(out_.get(), input_.keys(), term) {}
    TerminalInput& input() { return input_; }
    void type(std::string_view bytes) {
        EXPECT_EQ(write(typed_.get(), bytes.data(), bytes.size()), std::ssize(bytes));
    }
    void hang_up() { typed_.reset(); }

  private:
    struct Close {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using File = std::unique_ptr<std::FILE, Close>;

    File open_terminal(const char* mode) const {
        if (!typed_ || grantpt(typed_.get()) != 0 || unlockpt(typed_.get()) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        File file(std::fopen(ptsname(typed_.get()), mode));
        if (!file) throw std::runtime_error("cannot open the pseudo-terminal");
        return file;
    }

    UniqueFd typed_;
    File in_;
    File out_;
    TerminalInput input_;
    CursesScreen screen_;
};

// What KeyInput makes of `bytes` typed at once at a terminal of type `term`.
std::vector<WORD> keys_of(const char* term, std::string_view bytes) {
    FakeTerminal terminal(term);
    KeyInput input(terminal.input());
    terminal.type(bytes);
    KeyQueue typed;
    EXPECT_TRUE(input.read(typed));
    std::vector<WORD> keys;
    pc::Keyboard keyboard;
    for (typed.deliver(keyboard); !keyboard.empty(); typed.deliver(keyboard)) {
        while (!keyboard.empty()) keys.push_back(keyboard.pop());
    }
    return keys;
}

TEST(KeyInput, DecodesTheSequencesTheTerminalDescriptionNames) {
    using namespace pc::scan;
    const struct {
        const char* term;
        std::string bytes;
        std::vector<WORD> keys;
    } cases[] = {
        // xterm with its keypad on sends the cursor keys as ESC O A.
        {"xterm-256color", "\x1bOA\x1bOB\x1bOD\x1bOC", {ext(up), ext(down), ext(left), ext(right)}},
        // Home and End as xterm sends them, and as tmux does.
        {"xterm-256color",
         "\x1bOH\x1bOF\x1b[1~\x1b[4~",
         {ext(home), ext(end), ext(home), ext(end)}},
        {"xterm-256color", "\x1b[5~\x1b[6~\x1b[3~", {ext(page_up), ext(page_down), ext(del)}},
        {"xterm-256color", "\x1bOP\x1b[15~\x1b[21~", {ext(f1), ext(f1 + 4), ext(f1 + 9)}},
        {"xterm-256color", "\t\x1b[Z\r\x7f", {key('\t'), ext(shift_tab), key('\r'), key('\b')}},
        {"xterm-256color", "a Z~", {key('a'), key(' '), key('Z'), key('~')}},
        // Keys the PC has not are left out: Insert, F12, "é".
        {"xterm-256color", "\x1b[2~x\x1b[24~\xc3\xa9.", {key('x'), key('.')}},
        // The Linux console's own F1, and Shift-TAB, which its description lacks.
        {"linux", "\x1b[[A\x1b[Z\x1b[A", {ext(f1), ext(shift_tab), ext(up)}},
        // More than the PC's keyboard buffer holds, typed ahead.
        {"linux", "ABCDEFGHIJKLMNOPQRST\r", {'A', 'B', 'C', 'D', 'E', 'F', 'G',
                                             'H', 'I', 'J', 'K', 'L', 'M', 'N',
                                             'O', 'P', 'Q', 'R', 'S', 'T', key('\r')}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keys_of(c.term, c.bytes), c.keys)
            << c.term << " " << testing::PrintToString(c.bytes);
    }
}

TEST(KeyInput, EscapeAloneIsTheEscapeKeyAtOnce) {
    const struct {
        std::string bytes;
        std::vector<WORD> keys;
    } cases[] = {
        {"\x1b", {key('\x1b')}},
        {"\x1b\x1b", {key('\x1b'), key('\x1b')}},
        {"\x1bx", {key('\x1b'), key('x')}},
        {"\x1b\x1bOB", {key('\x1b'), ext(pc::scan::down)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keys_of("xterm-256color", c.bytes), c.keys) << testing::PrintToString(c.bytes);
    }
}

TEST(KeyInput, AnswersOfTheTerminalAreNoKeysWhereverTheyCome) {
    using namespace pc::scan;
    EXPECT_EQ(keys_of("xterm-256color", "a\x1b[?62;4c\x1bOA\x1b_Gi=31;OK\x1b\\\x1bP>|kitty\x1b\\b"),
              (std::vector<WORD>{key('a'), ext(up), key('b')}));
    // A late answer cut in two by the reads, a key between its pieces'
    // reads: the rest of it is waited for.
    FakeTerminal terminal("xterm-256color");
    KeyInput input(terminal.input());
    KeyQueue typed;
    terminal.type("x\x1b[?63;");
    EXPECT_TRUE(input.read(typed));
    terminal.type("4c");
    EXPECT_TRUE(input.read(typed));
    terminal.type("\x1bOBy");
    EXPECT_TRUE(input.read(typed));
    pc::Keyboard keys;
    typed.deliver(keys);
    std::vector<WORD> got;
    while (!keys.empty()) got.push_back(keys.pop());
    EXPECT_EQ(got, (std::vector<WORD>{key('x'), ext(down), key('y')}));
}

TEST(KeyInput, EndOfInputIsReported) {
    FakeTerminal terminal("xterm-256color");
    KeyInput input(terminal.input());
    terminal.type("x");
    KeyQueue typed;
    EXPECT_TRUE(input.read(typed));
    terminal.hang_up();
    EXPECT_FALSE(input.read(typed));
    pc::Keyboard keys;
    typed.deliver(keys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys.pop(), key('x'));
}

}  // namespace
}  // namespace host
