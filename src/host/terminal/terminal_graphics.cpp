#include "host/terminal/terminal_graphics.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace host {

namespace {

// Terminals that take 24-bit colours, as they name themselves (XTVERSION).
constexpr std::string_view direct_colour_terminals[] = {
    "kitty", "xterm", "wezterm", "foot", "iterm2", "konsole", "contour", "ghostty", "mintty",
};

bool starts_with_word(std::string_view name, std::string_view word) {
    if (name.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != word[i]) return false;
    }
    return true;
}

bool takes_direct_colour(std::string_view name) {
    return std::any_of(std::begin(direct_colour_terminals), std::end(direct_colour_terminals),
                       [&](std::string_view word) { return starts_with_word(name, word); });
}

// Whether the terminal of `name` ("kitty(0.26.5)") is a kitty older than
// 0.28, which draws no placeholder cells.
bool kitty_before_placeholders(std::string_view name) {
    int major = 0;
    int minor = 0;
    const std::string text(name);
    return std::sscanf(text.c_str(), "kitty(%d.%d", &major, &minor) == 2 && major == 0 &&
           minor < 28;
}

}  // namespace

TerminalGraphics terminal_graphics(const TerminalAnswers& answers, bool in_tmux,
                                   const std::optional<TmuxClient>& client) {
    TerminalGraphics graphics;
    graphics.colour_registers = answers.colour_registers;
    graphics.sixel_width = answers.sixel_width;
    graphics.sixel_height = answers.sixel_height;
    if (in_tmux) {
        // tmux answers for itself: sixels where it draws them in its panes.
        if (answers.sixels) {
            graphics.form = PictureForm::sixels;
        } else if (client && kitty_type(client->type)) {
            graphics.form = client->passthrough ? PictureForm::kitty : PictureForm::symbols;
            // An older kitty gets the picture at the cursor, where tmux left
            // it: in place until tmux draws over it.
            graphics.kitty_placement = kitty_before_placeholders(client->name)
                                           ? KittyPlacement::tmux_cursor
                                           : KittyPlacement::placeholders;
            if (!client->passthrough) {
                graphics.notice =
                    "inside tmux the picture is drawn in symbols; with "
                    "'set -g allow-passthrough on' in tmux it is shown in " +
                    client->type + "'s own graphics";
            }
        } else if (answers.attributes || client) {
            graphics.form = PictureForm::symbols;
        }
        return graphics;
    }
    graphics.direct_colour = takes_direct_colour(answers.name);
    if (answers.kitty) {
        graphics.form = PictureForm::kitty;
    } else if (starts_with_word(answers.name, "iterm2")) {
        graphics.form = PictureForm::iterm2;
    } else if (answers.sixels) {
        graphics.form = PictureForm::sixels;
    } else if (answers.attributes) {
        graphics.form = PictureForm::symbols;
    }
    return graphics;
}

}  // namespace host
