#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/display_settings.h"

namespace host {

struct Options {
    // The display chosen and how it shows, the key script included; what
    // only the run knows (the font, standard output) is left unset.
    DisplaySettings display;
    std::optional<std::string> record;  // recording directory
    // A folder, or pictures of one folder: shown for the person.
    std::vector<std::string> operands;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string why_not;  // empty when the arguments were good
};

// The host's options from the command line's arguments (without the
// program's name): long options as `--name=value` or `--name value`, `--`
// ending them, and the operands.
ParsedOptions parse_options(const std::vector<std::string>& args);

extern const char* const usage_text;

}  // namespace host
