/*
 * Loads the font at the first get() and keeps the outcome, font or error text, for later calls.
 */
#include "host/render/console_font.h"

#include <stdexcept>

#include "host/render/font_file.h"

namespace render {

const std::string debian_console_fonts[2] = {
    "/usr/share/consolefonts/default8x16.psf.gz",  // console-data
    "/usr/share/consolefonts/Uni2-VGA16.psf.gz",   // console-setup-linux
};

const Font* ConsoleFont::get() {
    if (!tried_) {
        // Set before the load, so that a failed one is not repeated: later calls return null at
        // once.
        tried_ = true;
        try {
            font_ = std::make_unique<const Font>(load_first_font(files_));
        } catch (const std::runtime_error& error) {
            why_not_ = error.what();
        }
    }
    return font_.get();
}

}  // namespace render
