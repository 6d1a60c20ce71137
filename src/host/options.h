#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/display_settings.h"

namespace host {

struct Options {
    Display display = Display::automatic;
    std::optional<std::string> keys;    // key script file; standard input if none
    std::optional<std::string> record;  // recording directory
    Scale scale = Scale::sharp;
    PictureForm picture_form = PictureForm::best;
    Colours colours = Colours::automatic;
    // A folder, or pictures of one folder: shown for the person.
    std::vector<std::string> operands;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the arguments were good
};

// The host's options from the command line's arguments (without the
// program's name): long options as `--name=value` or `--name value`, `--`
// ending them, and the operands.
ParsedOptions parse_options(const std::vector<std::string>& args);

extern const char* const usage_text;

}  // namespace host
