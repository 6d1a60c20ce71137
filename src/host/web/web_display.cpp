#include "host/web/web_display.h"

#include "host/render/text_image.h"
#include "host/web/page.h"
#include "host/web/rgba.h"

namespace host {

DisplayEvents WebDisplay::wait(Clock::time_point until, bool for_key, KeyQueue& typed) {
    if (const int milliseconds = milliseconds_until(until); milliseconds != 0) {
        if (const std::optional<int> end = page::wait(milliseconds, for_key)) return {.end = end};
    }
    while (const std::optional<WORD> key = page::take_key()) typed.push(*key);
    return {};
}

void WebDisplay::show(const pc::VideoAdapter& video, bool cursor_on, bool) {
    const render::RgbImage image = render::screen_image(video, font_, cursor_on);
    to_rgba(image, rgba_);
    page::show_frame(rgba_.data(), image.width, image.height, cursor_blinks(video), cursor_on);
}

void WebDisplay::standard_output(std::string_view text) {
    page::standard_output(text);
}

}  // namespace host
