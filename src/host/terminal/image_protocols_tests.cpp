/*
 * Checks the exact bytes built for kitty, tmux and iTerm2, and the base64 inside them, with no
 * terminal involved. Short sequences are compared whole. Longer kitty output is taken apart again
 * by kitty_commands, and its payloads, joined in order, must give the base64 of the image. Output
 * wrapped for tmux is first unwrapped in the test, then goes through the same parser.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/terminal/base64.h"
#include "host/terminal/image_protocols.h"

namespace host {
namespace {

// The last case has bytes above 0x7F, which a signed char would hold as negative numbers: ff fe fd
// splits into 63, 63, 59, 61, that is "//79".
TEST(Base64, EncodesEachLengthOfTheLastGroup) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& c : cases) EXPECT_EQ(base64(c.bytes), c.text) << c.bytes;
    // The length is given because a plain literal would end at its first NUL.
    EXPECT_EQ(base64(std::string("\0\0", 2)), "AAA=");
}

// The commands of a kitty image, each split into its keys and its payload.
struct KittyCommand {
    std::string keys;
    std::string payload;
};

std::vector<KittyCommand> kitty_commands(const std::string& text) {
    std::vector<KittyCommand> commands;
    for (std::size_t at = 0; at < text.size();) {
        EXPECT_EQ(text.compare(at, 3, "\x1b_G"), 0) << "at " << at;
        const std::size_t end = text.find("\x1b\\", at);
        const std::size_t semicolon = text.find(';', at);
        // With no semicolon left, find gives npos, which is greater than any `end`, so this one
        // comparison covers that case too.
        if (end == std::string::npos || semicolon > end) {
            ADD_FAILURE() << "a command unended or without a payload at " << at;
            break;
        }
        commands.push_back({text.substr(at + 3, semicolon - at - 3),
                            text.substr(semicolon + 1, end - semicolon - 1)});
        at = end + 2;
    }
    return commands;
}

TEST(KittyImage, ComesInChunksOfAtMost4096WithTheKeysFirst) {
    // 0 bytes, one chunk, one whole chunk, one byte more, several.
    for (const std::size_t size : {0, 10, 3072, 3073, 10000}) {
        const std::string png(size, 'x');
        const std::vector<KittyCommand> commands = kitty_commands(kitty_image(png, 80, 30));
        ASSERT_FALSE(commands.empty());
        // 3072 bytes make 4096 characters, one chunk; 3073 give 4097 here (4100 with padding), two
        // chunks. The max is for 0 bytes, which still send one command.
        EXPECT_EQ(commands.size(), std::max<std::size_t>(1, (size * 4 / 3 + 4095) / 4096)) << size;
        // Stops before the digit of m, which depends on whether more chunks follow.
        EXPECT_EQ(commands.front().keys.rfind("a=T,f=100,q=2,i=86,c=80,r=30,m=", 0), 0u)
            << commands.front().keys;
        std::string payload;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const bool last = i + 1 == commands.size();
            const std::string& keys = commands[i].keys;
            EXPECT_EQ(keys.substr(keys.size() - 3), last ? "m=0" : "m=1") << size << " chunk " << i;
            if (i > 0) {
                EXPECT_EQ(keys, last ? "m=0" : "m=1");
            }
            EXPECT_LE(commands[i].payload.size(), kitty_chunk_size);
            if (!last) {
                EXPECT_EQ(commands[i].payload.size(), kitty_chunk_size);
            }
            payload += commands[i].payload;
        }
        EXPECT_EQ(payload, base64(png)) << size;
    }
}

TEST(KittyImage, OneIdReplacesAndDeletesThePicture) {
    EXPECT_EQ(kitty_removal(), "\x1b_Ga=d,d=I,q=2,i=86\x1b\\");
    EXPECT_NE(kitty_image("png", 4, 2).find(",i=86,"), std::string::npos);
}

TEST(KittyImage, ThroughTmuxEachCommandIsPassedWithItsEscapesDoubled) {
    EXPECT_EQ(tmux_passthrough("\x1b_Ga=d\x1b\\"), "\x1bPtmux;\x1b\x1b_Ga=d\x1b\x1b\\\x1b\\");
    // 5000 bytes become 6668 base64 characters: one chunk of 4096 and one of 2572.
    const std::string png(5000, 'p');
    const std::string sent = kitty_image(png, 10, 3, KittyPlacement::placeholders);
    std::string inner;  // the commands as tmux passes them on
    for (std::size_t at = 0; at < sent.size();) {
        ASSERT_EQ(sent.compare(at, 7, "\x1bPtmux;"), 0) << at;
        std::size_t end = at + 7;
        // A doubled ESC belongs to the wrapped command and is stepped over as a pair; the first
        // single ESC starts tmux's own terminator.
        for (; sent.compare(end, 2, "\x1b\x1b") == 0 || sent[end] != '\x1b'; ++end) {
            if (sent[end] == '\x1b') ++end;
        }
        ASSERT_EQ(sent.compare(end, 2, "\x1b\\"), 0) << end;
        // Keeps one ESC of each pair.
        for (std::size_t i = at + 7; i < end; ++i) {
            inner += sent[i];
            if (sent[i] == '\x1b') ++i;
        }
        at = end + 2;
    }
    const std::vector<KittyCommand> commands = kitty_commands(inner);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].keys, "a=T,f=100,q=2,U=1,i=86,c=10,r=3,m=1");
    EXPECT_EQ(commands[0].payload + commands[1].payload, base64(png));
}

// The colour sequence takes 10 bytes and the placeholder 4, so the row's mark starts at byte 14.
TEST(KittyImage, PlaceholderRowsNameTheirRowInTheFirstCell) {
    const std::string cell = "\xf4\x8e\xbb\xae";
    // Row 0 and column 0 are U+0305; row 2 is U+030E.
    EXPECT_EQ(kitty_placeholder_row(0, 3),
              "\x1b[38;5;86m" + cell + "\xcc\x85\xcc\x85" + cell + cell);
    EXPECT_EQ(kitty_placeholder_row(2, 1), "\x1b[38;5;86m" + cell + "\xcc\x8e\xcc\x85");
    // The last row the table names: U+074A.
    EXPECT_EQ(kitty_placeholder_row(kitty_placeholder_rows - 1, 1).substr(10 + 4, 2), "\xdd\x8a");
}

TEST(Iterm2Image, NamesItsCellsAndSizeThenTheFile) {
    // Nine bytes: size counts the file itself, not its base64.
    const std::string png = "\x89PNG file";
    EXPECT_EQ(iterm2_image(png, 80, 30, false),
              "\x1b]1337;File=inline=1;size=9;width=80;height=30;preserveAspectRatio=0:" +
                  base64(png) + "\a");
    EXPECT_NE(iterm2_image(png, 7, 5, true).find(";width=7;height=5;preserveAspectRatio=1:"),
              std::string::npos);
}

}  // namespace
}  // namespace host
