#include "host/web/web_display.h"

#include <array>
#include <string>

#include "host/recorder/screen_png.h"
#include "host/render/cp437.h"
#include "host/render/frame_image.h"
#include "host/render/text_image.h"
#include "host/web/page.h"
#include "host/web/rgba.h"

namespace host {

namespace {

// The rows of the text screen as the characters they show, in UTF-8, each
// ending with a new line.
std::string screen_text(const pc::VideoAdapter& video) {
    std::string text;
    text.reserve(pc::VideoAdapter::rows * (pc::VideoAdapter::columns * 3 + 1));
    std::array<char, pc::VideoAdapter::columns> row;
    for (int y = 0; y < pc::VideoAdapter::rows; ++y) {
        for (int x = 0; x < pc::VideoAdapter::columns; ++x)
            row[x] = static_cast<char>(video.character(x, y));
        text += render::cp437_utf8({row.data(), row.size()});
        text += '\n';
    }
    return text;
}

// Tells the page what the screen shows, as text.
void describe(const pc::VideoAdapter& video) {
    if (video.graphics()) {
        page::show_picture(video.width(), video.height());
    } else {
        page::show_text(screen_text(video), {video.text(), pc::VideoAdapter::text_bytes});
    }
}

}  // namespace

WebDisplay::WebDisplay(const render::Font& font) : font_(font) {
    page::display_started(this);
}

WebDisplay::~WebDisplay() {
    page::display_ended();
}

DisplayEvents WebDisplay::wait(Clock::time_point until, bool for_key, KeyQueue& typed) {
    if (const int milliseconds = milliseconds_until(until); milliseconds != 0) {
        if (const std::optional<int> end = page::wait(milliseconds, for_key)) return {.end = end};
    }
    while (const std::optional<WORD> key = page::take_key()) typed.push(*key);
    return {};
}

void WebDisplay::show(const pc::VideoAdapter& video, bool cursor_on, bool changed) {
    shown_ = &video;
    // The text screen goes to the canvas's pixels straight from its colour
    // indices, not through 24-bit colour.
    const auto to_page = [&](const auto& image) {
        to_rgba(image, rgba_);
        page::show_frame(rgba_.data(), image.width, image.height, cursor_blinks(video), cursor_on);
    };
    if (video.graphics()) {
        to_page(render::frame_image(video));
    } else {
        to_page(render::indexed_text_image(video, font_, cursor_on));
    }
    // The text after the frame, which is what a first screen waits on.
    if (changed) describe(video);
}

void WebDisplay::standard_output(std::string_view text) {
    page::standard_output(text);
}

void WebDisplay::save_screen() const {
    if (shown_) page::download_png(saved_screen_png(*shown_, font_));
}

}  // namespace host
