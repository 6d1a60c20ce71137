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

ParsedOptions parse_options(const std::vector<std::string>& args);

extern const char* const usage_text;

}  // namespace host
