#pragma once

#include <optional>
#include <string>

#include "host/common/display_settings.h"
#include "host/terminal/image_protocols.h"
#include "host/terminal/terminal_answers.h"
#include "host/terminal/tmux_client.h"

namespace host {

// How the terminal shows pictures, as it said when asked, or as tmux said
// of the terminal outside it.
struct TerminalGraphics {
    // best where nothing was said: then what the environment says decides.
    PictureForm form = PictureForm::best;
    KittyPlacement kitty_placement = KittyPlacement::at_cursor;  // for kitty's graphics
    int colour_registers = 0;                                    // for sixels; 0 when not said
    int sixel_width = 0;  // the largest sixel picture; 0 when not said
    int sixel_height = 0;
    bool direct_colour = false;  // the terminal named is one that takes 24-bit colours
    // What the person should be told, if anything: how tmux would pass
    // the picture on.
    std::string notice;
};

// What `answers` say, from the terminal itself or, `in_tmux`, from tmux;
// then `client` (where tmux told it) says what is outside.
TerminalGraphics terminal_graphics(const TerminalAnswers& answers, bool in_tmux,
                                   const std::optional<TmuxClient>& client);

}  // namespace host
