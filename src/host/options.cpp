/*
 * Reads the arguments from left to right into one ParsedOptions. Each is tried against the plain
 * flags first and then against the options with a value, where value_of takes the value out and
 * moves the loop's index when it stands in an argument of its own. The first error ends the loop,
 * but what was read before it stays in options, so error has to be looked at first.
 */
#include "host/options.h"

namespace host {

// The header's extern declaration gives this const pointer external linkage; without it the name
// would be local to this file.
const char* const usage_text =
    "Usage: velmoq [--display=auto|window|terminal|headless] [--keys FILE] [--record DIR]\n"
    "\n"
    "Shows uncompressed true-colour TARGA images on an emulated PC with a\n"
    "HiColor SuperVGA adapter. The viewer asks for a directory, lists its\n"
    "*.tga files and shows the one you pick.\n"
    "\n"
    "  --display=auto      a window where a graphical display is available,\n"
    "                      else the terminal (the default)\n"
    "  --display=window    an SDL2 window\n"
    "  --display=terminal  the terminal\n"
    "  --display=headless  no display: keys come from a key script\n"
    "  --keys FILE         the key script for --display=headless (standard input\n"
    "                      when not given): bytes as getch returns them, an\n"
    "                      extended key as 0 and its scan code\n"
    "  --record DIR        write the screen as DIR/NNNN.json and DIR/NNNN.png each\n"
    "                      time the program waits for a key, and at the end\n"
    "  --help              show this text\n"
    "  --version           show the version\n"
    "\n"
    "Keys: TAB and Shift-TAB move the highlight, RETURN picks a file, ESC leaves\n"
    "the menu; at the header screen ESC cancels and any other key displays.\n"
    "\n"
    "Exit status: 0 normal end, 1 video mode refused or file unreadable, 2 bad\n"
    "options or no display, 3 key script ran out, 128+N after signal N.\n";

namespace {

// "--name=value" or "--name value": the value, or nullopt when `arg` is not
// this option. `i` moves past a separate value.
std::optional<std::string> value_of(const std::string& name, const std::vector<std::string>& args,
                                    std::size_t& i, std::string& error) {
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            // An empty string and not nullopt: the option was recognised, so the caller's chain
            // must stop here and not go on to "unknown option".
            return std::string{};
        }
        // The next argument is taken whatever it looks like: "--keys --help" makes "--help" the
        // value.
        return args[++i];
    }
    // "--keys=a" gives "a" and "--keys=" an empty value, while "--keysa" is not this option.
    if (arg.starts_with(name + "=")) return arg.substr(name.size() + 1);
    return std::nullopt;
}

std::optional<Display> display_named(const std::string& name) {
    if (name == "auto") return Display::automatic;
    if (name == "window") return Display::window;
    if (name == "terminal") return Display::terminal;
    if (name == "headless") return Display::headless;
    return std::nullopt;
}

}  // namespace

ParsedOptions parse_options(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    std::string& error = parsed.error;
    for (std::size_t i = 0; i < args.size() && error.empty(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (auto v = value_of("--display", args, i, error)) {
            if (auto d = display_named(*v)) {
                // When an option is repeated, the last value stands.
                o.display = *d;
            } else if (error.empty()) {
                error = "unknown display '" + *v + "' (auto, window, terminal or headless)";
            }
        } else if (auto v = value_of("--keys", args, i, error)) {
            o.keys = *v;
        } else if (auto v = value_of("--record", args, i, error)) {
            o.record = *v;
        } else {
            error = "unknown option '" + arg + "'";
        }
    }
    // Checked after the loop, so that --keys may come before or after --display.
    if (error.empty() && o.keys && o.display != Display::headless) {
        error = "--keys goes with --display=headless";
    }
    return parsed;
}

}  // namespace host
