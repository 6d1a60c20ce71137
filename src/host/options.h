#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

enum class Display { automatic, window, terminal, headless };

struct Options {
    Display display = Display::automatic;
    std::optional<std::string> keys;    // key script file; standard input if none
    std::optional<std::string> record;  // recording directory
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the arguments were good
};

// The host's options from the command line's arguments (without the
// program's name): long options as `--name=value` or `--name value`, `--`
// ending them. Takes no operands yet.
ParsedOptions parse_options(const std::vector<std::string>& args);

extern const char* const usage_text;

}  // namespace host
