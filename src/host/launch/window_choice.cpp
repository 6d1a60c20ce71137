/*
 * Decides from the three strings alone: a render driver that is set rules X11 out, and otherwise
 * X11 must be both among the systems that answered and the first choice.
 */
#include "host/launch/window_choice.h"

#include <strings.h>

#include <string>

namespace host {

namespace {

std::string_view first(std::string_view names) {
    return names.substr(0, names.find(','));
}

// SDL reads the names of its drivers in any case.
bool is_x11(std::string_view name) {
    // The size is tested first because a view need not end in a null.
    return name.size() == 3 && strncasecmp(name.data(), "x11", 3) == 0;
}

}  // namespace

bool x11_window_may_serve(std::string_view systems, const char* video_driver,
                          const char* render_driver) {
    if (render_driver != nullptr && *render_driver != '\0') return false;
    bool answered = false;
    for (std::string_view rest = systems; !rest.empty();) {
        answered = answered || is_x11(first(rest));
        const std::size_t comma = rest.find(',');
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    // With "wayland" answered and "x11" as video_driver, chosen is true but answered is false, so
    // the result is false.
    const bool chosen = video_driver != nullptr && *video_driver != '\0'
                            ? is_x11(first(video_driver))
                            : is_x11(first(systems));
    return answered && chosen;
}

}  // namespace host
