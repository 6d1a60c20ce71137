/*
 * Checks how a terminal's answers, and inside tmux what tmux says of the terminal outside, are
 * turned into a choice of picture form, kitty placement, colour and notice. Each test walks a
 * table of cases and compares the results field by field, with the case's label or input printed
 * on a failure. The first two tests call terminal_graphics() on answers built by hand, so no
 * terminal or tmux is needed. The last covers the step before it inside tmux, reading the client's
 * type, passthrough and name from one line of text.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/terminal/terminal_graphics.h"

namespace host {
namespace {

// Sets `attributes`, which terminal_graphics() takes as a sign that something answered: with no
// other match the form is then symbols. A default TerminalAnswers{} leaves it false, and the form
// stays best.
TerminalAnswers answered(bool sixels, bool kitty, std::string name = "") {
    TerminalAnswers answers;
    answers.attributes = true;
    answers.sixels = sixels;
    answers.kitty = kitty;
    answers.name = std::move(name);
    return answers;
}

TEST(TerminalGraphics, TheAnswersChooseTheForm) {
    using F = PictureForm;
    const struct {
        const char* what;
        TerminalAnswers answers;
        PictureForm form;
        bool direct;
    } cases[] = {
        {"kitty", answered(false, true, "kitty(0.26.5)"), F::kitty, true},
        {"xterm -ti vt340", answered(true, false, "XTerm(379)"), F::sixels, true},
        {"mlterm", answered(true, false), F::sixels, false},
        {"WezTerm: kitty's first", answered(true, true, "WezTerm 20230712"), F::kitty, true},
        {"iTerm2", answered(false, false, "iTerm2 3.5.0"), F::iterm2, true},
        {"a VT100-like terminal", answered(false, false), F::symbols, false},
        {"no answer: the environment decides", TerminalAnswers{}, F::best, false},
    };
    // The rows also fix the order of choice: kitty's graphics come before sixels, so the WezTerm
    // row, which has both, gives kitty. Names match by their start in any case, so "XTerm(379)"
    // counts as "xterm" and takes direct colour.
    for (const auto& c : cases) {
        const TerminalGraphics got = terminal_graphics(c.answers, false, std::nullopt);
        EXPECT_EQ(got.form, c.form) << c.what;
        EXPECT_EQ(got.direct_colour, c.direct) << c.what;
        EXPECT_EQ(got.kitty_placement, KittyPlacement::at_cursor) << c.what;
        EXPECT_EQ(got.notice, "") << c.what;
    }
}

// The placement hangs on the version in the client's name: "kitty(0.26.5)" reads as 0 and 26,
// below 28, and gives tmux_cursor, while an empty name yields no version and gives placeholders.
// Sixels from tmux itself are chosen before the client is looked at.
TEST(TerminalGraphics, InsideTmuxTheTerminalOutsideAndThePassthroughChoose) {
    using F = PictureForm;
    using P = KittyPlacement;
    const TerminalAnswers tmux = answered(false, false, "tmux 3.3a");
    const struct {
        const char* what;
        TerminalAnswers answers;
        std::optional<TmuxClient> client;
        PictureForm form;
        KittyPlacement placement;
        bool notice;
    } cases[] = {
        {"kitty, passthrough on", tmux, TmuxClient{"xterm-kitty", true, "kitty(0.31.0)"}, F::kitty,
         P::placeholders, false},
        {"a kitty before placeholders", tmux, TmuxClient{"xterm-kitty", true, "kitty(0.26.5)"},
         F::kitty, P::tmux_cursor, false},
        {"kitty that did not say its version", tmux, TmuxClient{"xterm-kitty", true, ""}, F::kitty,
         P::placeholders, false},
        {"kitty, passthrough off", tmux, TmuxClient{"xterm-kitty", false, "kitty(0.31.0)"},
         F::symbols, P::placeholders, true},
        {"xterm outside", tmux, TmuxClient{"xterm-256color", true, "XTerm(379)"}, F::symbols,
         P::at_cursor, false},
        {"a tmux that draws sixels", answered(true, false, "tmux 3.4"),
         TmuxClient{"foot", false, ""}, F::sixels, P::at_cursor, false},
        // tmux answered, but said nothing of the terminal outside.
        {"tmux without its client", tmux, std::nullopt, F::symbols, P::at_cursor, false},
        {"nothing answered", TerminalAnswers{}, std::nullopt, F::best, P::at_cursor, false},
    };
    for (const auto& c : cases) {
        const TerminalGraphics got = terminal_graphics(c.answers, true, c.client);
        EXPECT_EQ(got.form, c.form) << c.what;
        EXPECT_EQ(got.kitty_placement, c.placement) << c.what;
        EXPECT_EQ(!got.notice.empty(), c.notice) << c.what;
        EXPECT_FALSE(got.direct_colour) << c.what;  // tmux's colours are its own
    }
    // The table checks only whether there is a notice; here its text must name the tmux setting to
    // change.
    const TerminalGraphics off =
        terminal_graphics(tmux, true, TmuxClient{"xterm-kitty", false, ""});
    EXPECT_NE(off.notice.find("'set -g allow-passthrough on'"), std::string::npos) << off.notice;
}

TEST(TmuxClient, ReadsWhatDisplayMessageSays) {
    const struct {
        std::string said;
        std::optional<TmuxClient> client;
    } cases[] = {
        {"xterm-kitty 1 kitty(0.26.5)\n", TmuxClient{"xterm-kitty", true, "kitty(0.26.5)"}},
        {"xterm-kitty 0 \n", TmuxClient{"xterm-kitty", false, ""}},  // tmux 3.3
        {"xterm-kitty on kitty(0.31.0)\n", TmuxClient{"xterm-kitty", true, "kitty(0.31.0)"}},
        {"xterm-kitty all \n", TmuxClient{"xterm-kitty", true, ""}},
        {"xterm-kitty off \n", TmuxClient{"xterm-kitty", false, ""}},
        {"xterm-256color 1 WezTerm 20230712\n",
         TmuxClient{"xterm-256color", true, "WezTerm 20230712"}},
        {"xterm-256color 0\n", TmuxClient{"xterm-256color", false, ""}},  // an older tmux
        {" 1 \n", std::nullopt},                                          // no client
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<TmuxClient> got = read_tmux_client(c.said);
        // Ends the test on a mismatch, as the lines below read through both optionals.
        ASSERT_EQ(got.has_value(), c.client.has_value()) << c.said;
        if (got) {
            EXPECT_EQ(got->type, c.client->type) << c.said;
            EXPECT_EQ(got->passthrough, c.client->passthrough) << c.said;
            EXPECT_EQ(got->name, c.client->name) << c.said;
        }
    }
}

}  // namespace
}  // namespace host
