#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/terminal_answers.h"

namespace host {
namespace {

// Answers as the terminals send them.
const std::string kitty_da1 = "\x1b[?62;c";
const std::string xterm_vt340_da1 = "\x1b[?63;1;2;3;4;6;8;9;15;16;17;18;21;22;28;29c";
const std::string kitty_ok = "\x1b_Gi=31;OK\x1b\\";
const std::string xtversion = "\x1bP>|XTerm(379)\x1b\\";
const std::string registers = "\x1b[?1;0;1024S";
const std::string geometry = "\x1b[?2;0;1000;1000S";
const std::string refused = "\x1b[?1;3;0S";

// What the filter makes of `reads`, each fed at once, with a pause after
// each where `pauses`.
struct Filtered {
    std::string keys;
    TerminalAnswers answers;
    bool holding;
};
Filtered filter(const std::vector<std::string>& reads, bool pauses = false) {
    AnswerFilter f;
    std::string keys;
    for (const std::string& read : reads) {
        f.feed(read, keys);
        if (pauses) f.pause(keys);
    }
    return {keys, f.answers(), f.holding()};
}

TEST(AnswerFilter, TakesAnswersOutOfTheKeysHoweverTheReadsSplitThem) {
    const struct {
        const char* what;
        std::vector<std::string> reads;
        std::string keys;
    } cases[] = {
        {"answers alone", {kitty_ok + xtversion + registers + geometry + xterm_vt340_da1}, ""},
        {"keys before, between and after",
         {"ab" + kitty_ok + "\r" + xtversion + "\x1b[A" + xterm_vt340_da1 + "x"},
         "ab\r\x1b[Ax"},
        {"split in each answer, byte by byte",
         [] {
             std::vector<std::string> bytes;
             for (char c : "q" + kitty_ok + xtversion + registers + xterm_vt340_da1 + "z") {
                 bytes.emplace_back(1, c);
             }
             return bytes;
         }(),
         "qz"},
        {"split after the ESC", {"\x1b", "[?62;c\t"}, "\t"},
        {"split inside the string end", {"\x1bP>|kitty(0.26.5)\x1b", "\\", "q"}, "q"},
        {"keys as ESC sequences between",
         {"\x1bOA\x1b[5~\x1b\x1b[Z" + kitty_da1},
         "\x1bOA\x1b[5~\x1b\x1b[Z"},
        {"an ESC ending no answer starts the next",
         {"\x1b["
          "\x1b[?62;c",
          "\x1bx"},
         "\x1b[\x1bx"},
    };
    for (const auto& c : cases) {
        const Filtered got = filter(c.reads);
        EXPECT_EQ(got.keys, c.keys) << c.what;
        EXPECT_FALSE(got.holding) << c.what;
    }
}

TEST(AnswerFilter, ReadsWhatTheAnswersSay) {
    const Filtered xterm = filter({xtversion + registers + geometry + xterm_vt340_da1});
    EXPECT_TRUE(xterm.answers.attributes);
    EXPECT_TRUE(xterm.answers.sixels);
    EXPECT_FALSE(xterm.answers.kitty);
    EXPECT_EQ(xterm.answers.name, "XTerm(379)");
    EXPECT_EQ(xterm.answers.colour_registers, 1024);
    EXPECT_EQ(xterm.answers.sixel_width, 1000);
    EXPECT_EQ(xterm.answers.sixel_height, 1000);

    const Filtered kitty = filter({kitty_ok + refused + kitty_da1});
    EXPECT_TRUE(kitty.answers.kitty);
    EXPECT_FALSE(kitty.answers.sixels);
    EXPECT_EQ(kitty.answers.colour_registers, 0);  // refused: not said

    // A VT132's class is 4; that is no sixels.
    EXPECT_FALSE(filter({"\x1b[?4;6c"}).answers.sixels);
    EXPECT_FALSE(filter({"z"}).answers.attributes);
}

TEST(AnswerFilter, AKeySplitAcrossReadsGoesOnWhole) {
    // Each read's keys go to curses at once: a key's sequence cut by the
    // reads must not go in pieces, which curses would take for ESC and more.
    AnswerFilter f;
    for (const auto& [read, keys] :
         std::vector<std::pair<std::string, std::string>>{{"a\x1bO", "a"},
                                                          {"A", "\x1bOA"},
                                                          {"\x1b[1;", ""},
                                                          {"5C\x1b", "\x1b[1;5C"},
                                                          {"x", "\x1bx"}}) {
        std::string got;
        f.feed(read, got);
        EXPECT_EQ(got, keys) << testing::PrintToString(read);
    }
}

TEST(AnswerFilter, AnAnswerComingLateIsDroppedAmongTheKeys) {
    // The query is long over: the answers come with the keys, in pieces.
    const Filtered got = filter({"j", "\x1b[?6", "2;4c", "k\x1b_Gi=31;", "OK\x1b\\l"}, true);
    EXPECT_EQ(got.keys, "jkl");
    EXPECT_FALSE(got.holding);
}

TEST(AnswerFilter, WhatMayBeAKeyGoesOnAfterAPauseWhatIsAnAnswerWaits) {
    const struct {
        std::string bytes;
        std::string keys;  // after a pause
        bool holding;
    } cases[] = {
        {"\x1b", "\x1b", false},                                     // the Escape key
        {"\x1b[", "\x1b[", false},                                   // Alt and [
        {"\x1bP", "\x1bP", false},                                   // Alt and P
        {"\x1b_", "\x1b_", false},       {"\x1bO", "\x1bO", false},  // a key's sequence cut short
        {"\x1b[1;5", "\x1b[1;5", false}, {"\x1b[?6", "", true},      // an answer on its way
        {"\x1b_Gi=31", "", true},        {"\x1bP>|XTe", "", true},
    };
    for (const auto& c : cases) {
        const Filtered got = filter({c.bytes}, true);
        EXPECT_EQ(got.keys, c.keys) << testing::PrintToString(c.bytes);
        EXPECT_EQ(got.holding, c.holding) << testing::PrintToString(c.bytes);
    }
}

TEST(AnswerFilter, WhatIsTooLongForAnAnswerIsKeys) {
    const std::string endless = "\x1b_G" + std::string(400, 'x');
    const Filtered got = filter({endless});
    EXPECT_EQ(got.keys, endless);
    EXPECT_FALSE(got.answers.kitty);
}

TEST(TerminalQuery, AsksTheDeviceAttributesLast) {
    const std::string query = terminal_query(true);
    EXPECT_TRUE(query.ends_with("\x1b[c"));
    EXPECT_EQ(query.find("\x1b[c"), query.size() - 3);
    for (const char* asked :
         {"\x1b_Gi=31,s=1,v=1,a=q,", "\x1b[>q", "\x1b[?1;1;0S", "\x1b[?2;1;0S"}) {
        EXPECT_NE(query.find(asked), std::string::npos) << asked;
    }
    // Without kitty's query (tmux would take it for a title), the rest.
    EXPECT_EQ(terminal_query(false), query.substr(query.find("\x1b[>q")));
}

}  // namespace
}  // namespace host
