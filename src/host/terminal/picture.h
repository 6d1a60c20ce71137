#pragma once

#include <memory>
#include <string>

#include "host/common/display_settings.h"
#include "host/render/image.h"
#include "host/terminal/image_protocols.h"
#include "host/terminal/terminal_graphics.h"
#include "host/terminal/terminal_session.h"

struct ChafaTermInfo;
struct ChafaCanvasConfig;

namespace host {

// Where a picture goes on the terminal, in character cells.
struct CellPlacement {
    int column = 0;
    int row = 0;
    int columns = 0;
    int rows = 0;

    bool operator==(const CellPlacement&) const = default;
};

// The largest placement of a `width` x `height` picture in `area` that keeps
// its aspect (cells are as wide and high as the terminal's pixels say, or
// twice as high as wide), at its top-left corner as the text screen is.
CellPlacement fit_picture(int width, int height, const TerminalSize& area);

// Draws pictures in the best form the terminal has: kitty or iTerm2
// graphics (the picture at its own size as a PNG file, which the terminal
// scales to the cells), sixel graphics, else Unicode blocks in the richest
// colours it shows (those two with libchafa).
class PicturePainter {
  public:
    // Shows what `graphics` says the terminal can, and where it said
    // nothing, what the environment says; a chosen form the terminal's
    // description lacks is written in chafa's own sequences for it.
    // Chosen colours are those of the symbols whatever the terminal says.
    explicit PicturePainter(bool utf8, PictureForm form = PictureForm::best,
                            Colours colours = Colours::automatic,
                            const TerminalGraphics& graphics = {});
    ~PicturePainter();
    PicturePainter(const PicturePainter&) = delete;
    PicturePainter& operator=(const PicturePainter&) = delete;

    // What the person should be told of the colours chosen, if anything.
    const std::string& notice() const { return notice_; }

    // A whole frame showing `image` fitted to the terminal on a screen
    // cleared in black, to be written at once; leaves the colours reset.
    std::string compose(const render::RgbImage& image, const TerminalSize& size) const;
    // What takes the picture composed last off the screen where clearing
    // its cells does not (kitty keeps its images apart from the text).
    std::string removal() const;

  private:
    struct Unref {
        void operator()(ChafaTermInfo* info) const;
        void operator()(ChafaCanvasConfig* config) const;
    };

    std::unique_ptr<ChafaTermInfo, Unref> term_;
    std::unique_ptr<ChafaCanvasConfig, Unref> config_;  // all but the size
    KittyPlacement kitty_placement_;
    // The colours of sixels, which carry their own: the chosen and the
    // terminal's colour registers.
    Colours colours_;
    int colour_registers_;
    // The largest sixel picture the terminal draws, 0 x 0 when not said.
    int sixel_width_;
    int sixel_height_;
    std::string notice_;
};

}  // namespace host
