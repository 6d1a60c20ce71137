/*
 * Turns the command line into Options or into one message saying what is wrong with it.
 * parse_options runs getopt_long over a copy of the arguments, and the code it returns picks a
 * branch that looks the value up in a table of names with choose, stores it as text or sets a
 * flag. The first mistake ends the parse, with name_of or typed giving the option's name for the
 * message. Words left over become the operands.
 */
#include "host/launch/options.h"

#include <getopt.h>

#include <cstddef>
#include <optional>
#include <string>

namespace host {

const char* const usage_text =
    "Usage: velmoq [OPTION]... [DIR | FILE...]\n"
    "\n"
    "Shows uncompressed true-colour TARGA images on an emulated PC with a\n"
    "HiColor SuperVGA adapter. The viewer asks for a directory, lists its\n"
    "*.tga files and shows the one you pick. DIR is mounted as drive D: and\n"
    "typed at its prompt for you; FILE's folder is, and FILE is shown first\n"
    "(the first FILE: several must be pictures of one folder).\n"
    "\n"
    "  --display=auto      a window where a graphical display is available,\n"
    "                      else the terminal (the default)\n"
    "  --display=window    an SDL2 window\n"
    "  --display=terminal  the terminal\n"
    "  --display=headless  no display: keys come from a key script\n"
    "  --scale=sharp       the window's picture in whole multiples of each pixel,\n"
    "                      then a linear step to fill the 4:3 area (the default)\n"
    "  --scale=integer     whole multiples only, with black borders\n"
    "  --format=FORM       the terminal's picture in FORM whatever the terminal\n"
    "                      says: auto (the default), kitty, iterm, sixels or\n"
    "                      symbols\n"
    "  --colors=DEPTH      the terminal's colours, for the text and the symbols:\n"
    "                      auto (the default), full, 256, 16, 8 or 2\n"
    "  --keys FILE         the key script for --display=headless (standard input\n"
    "                      when not given): bytes as getch returns them, an\n"
    "                      extended key as 0 and its scan code\n"
    "  --record DIR        write the screen as DIR/NNNN.json and DIR/NNNN.png each\n"
    "                      time the program waits for a key, and at the end\n"
    "  -h, --help          show this text\n"
    "  --version           show the version, the copyright and the licence\n"
    "\n"
    "Keys: TAB and Shift-TAB move the highlight, RETURN picks a file, ESC leaves\n"
    "the menu; at the header screen ESC cancels and any other key displays.\n"
    "\n"
    "Exit status: 0 normal end, 1 video mode refused or file unreadable, 2 bad\n"
    "options or operand, no display or help unwritten, 3 key script ran out,\n"
    "4 the display, the recorder or standard output failed, 128+N after\n"
    "signal N.\n";

namespace {

// getopt_long's codes for the options: -h's character, and past every
// character for those with no short form.
enum Code : int { display = 256, scale, format, colors, keys, record, version, help = 'h' };

// With a null third field getopt_long returns the fourth, the code that parse_options switches on
// and name_of searches for. The row of nulls ends the table.
const option long_options[] = {
    {"display", required_argument, nullptr, display},
    {"scale", required_argument, nullptr, scale},
    {"format", required_argument, nullptr, format},
    {"colors", required_argument, nullptr, colors},
    {"keys", required_argument, nullptr, keys},
    {"record", required_argument, nullptr, record},
    {"help", no_argument, nullptr, help},
    {"version", no_argument, nullptr, version},
    {nullptr, 0, nullptr, 0},
};

// A leading ':' has a missing value reported apart from an unknown option.
constexpr char short_options[] = ":h";

// The values an option takes, by name.
template <typename T>
struct Named {
    const char* name;
    T value;
};

// choose lists the names in table order when it refuses a value, so reordering a table changes the
// message.
constexpr Named<Display> displays[] = {{"auto", Display::automatic},
                                       {"window", Display::window},
                                       {"terminal", Display::terminal},
                                       {"headless", Display::headless}};
constexpr Named<Scale> scales[] = {{"sharp", Scale::sharp}, {"integer", Scale::integer}};
constexpr Named<PictureForm> forms[] = {{"auto", PictureForm::best},
                                        {"kitty", PictureForm::kitty},
                                        {"iterm", PictureForm::iterm2},
                                        {"sixels", PictureForm::sixels},
                                        {"symbols", PictureForm::symbols}};
constexpr Named<Colours> colour_depths[] = {{"auto", Colours::automatic}, {"full", Colours::full},
                                            {"256", Colours::c256},       {"16", Colours::c16},
                                            {"8", Colours::c8},           {"2", Colours::c2}};

// Sets `into` to the value named `value` in `table`; else, why not: the
// `what` the option `option` takes, with its names ("a, b or c").
template <typename T, std::size_t N>
std::optional<std::string> choose(const Named<T> (&table)[N], const std::string& value,
                                  const char* what, const char* option, T& into) {
    // Gathered during the search for use if nothing matches. The separator depends on the place:
    // none before the first, " or " before the last, ", " between, so two names give "sharp or
    // integer" and four give "auto, window, terminal or headless".
    std::string names;
    for (std::size_t i = 0; i < N; ++i) {
        // The match is exact, so an abbreviated value is refused, and so is the empty one of
        // "--display=". `into` then keeps what it had.
        if (value == table[i].name) {
            into = table[i].value;
            return std::nullopt;
        }
        names += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(table[i].name);
    }
    return "unknown " + std::string(what) + " '" + value + "' for " + option + " (" + names + ")";
}

// The option with getopt_long's code `code`, as typed.
std::string name_of(int code) {
    // The code must not be 0, which is the closing row's, with a null name; parse_options deals
    // with an optopt of 0 before it calls this. The code of -h gives "--help", while an unknown
    // 'x' falls through to "-x".
    for (const option& o : long_options) {
        if (o.val == code) return std::string("--") + o.name;
    }
    return std::string("-") + static_cast<char>(code);
}

// What the person typed for the option getopt_long stopped at: its name,
// without a value given with '='.
std::string typed(const char* arg) {
    const std::string text = arg;
    // "--frobnicate=3" becomes "--frobnicate"; with no '=' find gives npos and the whole word is
    // kept.
    return text.substr(0, text.find('='));
}

}  // namespace

ParsedOptions parse_options(const std::vector<std::string>& args) {
    // getopt_long wants a C argv it may reorder (options first), and keeps
    // its place in globals: on a copy, and with optind = 0, which has glibc
    // start afresh however the last parse ended.
    std::vector<std::string> words = args;
    // getopt_long takes argv[0] for the program's name and starts at argv[1], so without this word
    // the first argument would be skipped.
    words.insert(words.begin(), "velmoq");
    std::vector<char*> argv;
    // These point into the strings of `words`, which must not be added to or changed from here on.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    optind = 0;
    // Stops getopt_long from printing messages of its own; the caller gets them in why_not.
    opterr = 0;

    ParsedOptions parsed;
    Options& o = parsed.options;
    DisplaySettings& d = o.display;
    // Options read before the mistake stay set in the result, so a caller has to look at why_not
    // first, as shown_on_a_display does.
    const auto fail = [&parsed](std::string message) {
        parsed.why_not = std::move(message);
        return parsed;
    };
    for (int code;
         (code = getopt_long(argc, argv.data(), short_options, long_options, nullptr)) != -1;) {
        // Null for an option that takes no value; the branches that read it belong to options
        // marked required_argument.
        const char* value = optarg;
        switch (code) {
            case display:
                // A repeated option overwrites the earlier one, so "--display=terminal
                // --display=auto" ends as auto.
                if (auto why = choose(displays, value, "display", "--display", d.display))
                    return fail(*why);
                break;
            case scale:
                if (auto why = choose(scales, value, "scale", "--scale", d.scale))
                    return fail(*why);
                break;
            case format:
                if (auto why = choose(forms, value, "format", "--format", d.picture_form))
                    return fail(*why);
                break;
            case colors:
                if (auto why = choose(colour_depths, value, "colours", "--colors", d.colours))
                    return fail(*why);
                break;
            case keys:
            case record:
                // "--record=" arrives here with an empty value. The ':' branch below sees only a
                // value that is absent altogether, as when "--record" is the last word.
                if (*value == '\0') return fail("option '" + name_of(code) + "' needs a value");
                (code == keys ? d.keys : o.record) = value;
                break;
            case help:
                o.help = true;
                break;
            case version:
                o.version = true;
                break;
            case ':':
                return fail("option '" + name_of(optopt) + "' needs a value");
            default:  // '?': getopt_long names a known option in optopt
                // An unknown long option leaves optopt at 0, so the name comes from the word
                // itself, which optind has already passed.
                if (optopt == 0) return fail("unknown option '" + typed(argv[optind - 1]) + "'");
                // A known option in optopt means that it was given a value it does not take:
                // "--help=me" leaves 'h' and "--version=2" a code above 255. The 'x' of "-hx" is
                // neither and goes on to the last message.
                if (optopt == help || optopt >= display) {
                    return fail("option '" + name_of(optopt) + "' takes no value");
                }
                return fail("unknown option '" + name_of(optopt) + "'");
        }
    }
    // The operands, which getopt_long moved to the end.
    o.operands.assign(argv.begin() + optind, argv.begin() + argc);
    // Checked after the loop because the order is free: in "--keys=k --display=headless" the
    // display is not yet known when the keys are read.
    if (d.keys && d.display != Display::headless)
        return fail("--keys goes with --display=headless");
    return parsed;
}

}  // namespace host
