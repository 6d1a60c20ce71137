/*
 * Checks parse_options by writing each result as one line of text and comparing that with the line
 * expected. The first test is a table of argument lists, good and bad, with the exact wording of
 * the errors. The second runs parses one after another, because getopt_long keeps its place in
 * globals that a stopped parse leaves midway.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/launch/options.h"

namespace host {
namespace {

// An outcome in brief: the options that matter, or the error.
std::string outcome(const ParsedOptions& parsed) {
    // An error stands alone in the text, without the options that were read before it.
    if (!parsed.why_not.empty()) return "error: " + parsed.why_not;
    const Options& o = parsed.options;
    const DisplaySettings& d = o.display;
    // Indexed by the number of the enumerator, so the names must keep the order of Display's
    // values. The same holds for the picture forms and the colours below.
    const char* displays[] = {"auto", "window", "terminal", "headless"};
    std::string out = std::string("display=") + displays[static_cast<int>(d.display)];
    if (d.keys) out += " keys=" + *d.keys;
    if (o.record) out += " record=" + *o.record;
    // Scale, format and colours are written only when they differ from the default. So
    // "--scale=integer --scale sharp" reads as plain "display=auto", which also shows that the
    // last one won.
    if (d.scale == Scale::integer) out += " scale=integer";
    const char* forms[] = {"auto", "kitty", "iterm", "sixels", "symbols"};
    if (d.picture_form != PictureForm::best)
        out += std::string(" format=") + forms[static_cast<int>(d.picture_form)];
    const char* colours[] = {"auto", "full", "256", "16", "8", "2"};
    if (d.colours != Colours::automatic)
        out += std::string(" colors=") + colours[static_cast<int>(d.colours)];
    // Written in the order the parse gives them, so a case with "one" and "two" around an option
    // also checks that getopt_long's reordering keeps the operands in sequence.
    for (const std::string& operand : o.operands) out += " operand=" + operand;
    if (o.help) out += " help";
    if (o.version) out += " version";
    return out;
}

TEST(Options, ArgumentListsAndWhatTheyGive) {
    const struct {
        // Without the program's name, which parse_options puts in front itself.
        std::vector<std::string> args;
        std::string outcome;
    } cases[] = {
        {{}, "display=auto"},
        {{"--display=headless"}, "display=headless"},
        {{"--display", "window"}, "display=window"},
        {{"--display=terminal", "--display=auto"}, "display=auto"},  // the last one counts
        {{"--display=headless", "--keys", "k.txt", "--record=out"},
         "display=headless keys=k.txt record=out"},
        {{"--keys=k", "--display=headless"}, "display=headless keys=k"},
        {{"--record", "--weird dir"}, "display=auto record=--weird dir"},  // a value, not an option
        {{"--record", "a=b"}, "display=auto record=a=b"},
        {{"--help"}, "display=auto help"},
        {{"-h"}, "display=auto help"},
        {{"--version"}, "display=auto version"},
        {{"--vers"}, "display=auto version"},  // an unambiguous abbreviation
        {{"--record=r", "--"}, "display=auto record=r"},

        {{"--display=tv"},
         "error: unknown display 'tv' for --display (auto, window, terminal or headless)"},
        {{"--display="},
         "error: unknown display '' for --display (auto, window, terminal or headless)"},
        {{"--display"}, "error: option '--display' needs a value"},
        {{"--keys"}, "error: option '--keys' needs a value"},
        {{"--record="}, "error: option '--record' needs a value"},
        {{"--frobnicate"}, "error: unknown option '--frobnicate'"},
        {{"--frobnicate=3"}, "error: unknown option '--frobnicate'"},
        {{"-x"}, "error: unknown option '-x'"},
        {{"-hx"}, "error: unknown option '-x'"},
        {{"--help=me"}, "error: option '--help' takes no value"},
        {{"--version=2"}, "error: option '--version' takes no value"},
        {{"pictures"}, "display=auto operand=pictures"},
        {{"pictures", "--display=headless"}, "display=headless operand=pictures"},
        {{"--", "--display=headless"}, "display=auto operand=--display=headless"},
        {{"--scale=integer", "--scale", "sharp"}, "display=auto"},
        {{"--scale", "integer"}, "display=auto scale=integer"},
        {{"--scale=smooth"}, "error: unknown scale 'smooth' for --scale (sharp or integer)"},
        {{"--format=kitty"}, "display=auto format=kitty"},
        {{"--format", "iterm"}, "display=auto format=iterm"},
        {{"--format=sixels"}, "display=auto format=sixels"},
        {{"--format=symbols"}, "display=auto format=symbols"},
        {{"--format=kitty", "--format=auto"}, "display=auto"},
        {{"--format=png"},
         "error: unknown format 'png' for --format (auto, kitty, iterm, sixels or symbols)"},
        {{"--format"}, "error: option '--format' needs a value"},
        {{"--colors=full"}, "display=auto colors=full"},
        {{"--colors", "256"}, "display=auto colors=256"},
        {{"--colors=16"}, "display=auto colors=16"},
        {{"--colors=8"}, "display=auto colors=8"},
        {{"--colors=2"}, "display=auto colors=2"},
        {{"--colors=2", "--colors=auto"}, "display=auto"},
        {{"--colors=24"}, "error: unknown colours '24' for --colors (auto, full, 256, 16, 8 or 2)"},
        {{"--colors="}, "error: unknown colours '' for --colors (auto, full, 256, 16, 8 or 2)"},
        {{"one", "two"}, "display=auto operand=one operand=two"},
        {{"one", "--display=headless", "two"}, "display=headless operand=one operand=two"},
        {{"--keys", "k", "--display=terminal"}, "error: --keys goes with --display=headless"},
        {{"--keys", "k"}, "error: --keys goes with --display=headless"},
    };
    for (const auto& c : cases) {
        std::string args;
        // Each argument is quoted so that a failure shows where it begins and ends: '--weird dir'
        // is one argument, not two.
        for (const std::string& a : c.args) args += " '" + a + "'";
        EXPECT_EQ(outcome(parse_options(c.args)), c.outcome) << "velmoq" << args;
    }
}

// A parse that stopped in the middle of a cluster of short options, or at an
// error, leaves the next parse to start afresh.
TEST(Options, EachParseStartsAfresh) {
    // The parse stops at 'x' with 'h' still unread in the same word, so getopt_long's hidden
    // position is left inside a string that is gone once the call returns. The next parse must not
    // go on from there.
    EXPECT_NE(parse_options({"-xh"}).why_not, "");
    EXPECT_EQ(outcome(parse_options({"--display=headless"})), "display=headless");
    // Here the parse stops at the first word with two more unread. The next list holds just those
    // two, and both must be read from the beginning for the record to be found.
    EXPECT_NE(parse_options({"--frobnicate", "--record", "r"}).why_not, "");
    EXPECT_EQ(outcome(parse_options({"--record", "r"})), "display=auto record=r");
}

}  // namespace
}  // namespace host
