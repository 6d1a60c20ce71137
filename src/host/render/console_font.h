#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/render/font.h"

namespace render {

// Debian's 8x16 console font: console-data's default8x16, else
// console-setup-linux's Uni2-VGA16.
extern const std::string debian_console_fonts[2];

// The console font of a run, for whoever draws text (the window, the web
// page, the recorder): loaded from the first of its files that holds one
// the first time it is asked for, and only then, so that a run that draws
// no text never reads it; or one given ready (the web page's, built in).
class ConsoleFont {
  public:
    explicit ConsoleFont(std::span<const std::string> files = debian_console_fonts)
        : files_(files.begin(), files.end()) {}
    explicit ConsoleFont(const Font& ready) : tried_(true), font_(std::make_unique<Font>(ready)) {}

    // The font, or null when none of the files holds one; why_not() then
    // says why.
    const Font* get();
    const std::string& why_not() const { return why_not_; }

  private:
    std::vector<std::string> files_;
    bool tried_ = false;
    std::unique_ptr<const Font> font_;  // 4 KiB, not on the stack of whoever holds this
    std::string why_not_;
};

}  // namespace render
