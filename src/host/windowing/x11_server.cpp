/*
 * Asks an X server, through Xlib, what the window needs to know before and while it draws: whether
 * OpenGL would run on the CPU and how large the desktop draws; it also sets the window's title.
 * The reading of the resource text is kept apart from the server in scale_from_resources, so it
 * can run without a display.
 */
#include "host/windowing/x11_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace host {

namespace {

constexpr double plain_dpi = 96;

// The server's extensions in one request, not a round trip for each.
bool has_direct_rendering(Display* display) {
    int count = 0;
    // The list belongs to the caller and may be null; the count is then 0 and the loop does not
    // run.
    char** names = XListExtensions(display, &count);
    bool direct = false;
    for (int i = 0; i < count && !direct; ++i) {
        const std::string_view name(names[i]);
        direct = name == "DRI3" || name == "DRI2" || name == "NV-GLX";
    }
    if (names != nullptr) XFreeExtensionList(names);
    return direct;
}

}  // namespace

// Mesa's reading of a true environment variable.
bool software_gl_asked() {
    const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (value == nullptr) return false;
    const std::string_view v(value);
    return v == "1" || v == "true" || v == "yes" || v == "y";
}

bool x11_gl_draws_in_software(Display* display) {
    // The environment is asked first, which spares the server a request when it already decides.
    return software_gl_asked() || !has_direct_rendering(display);
}

void set_x11_title(Display* display, unsigned long window, const std::string& title) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const Atom name : {XA_WM_NAME, XInternAtom(display, "_NET_WM_NAME", False)}) {
        XChangeProperty(display, window, name, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
    }
    // Xlib holds requests back in a buffer; without this the new title could wait there until some
    // later call sends it.
    XFlush(display);
}

int scale_from_resources(std::string_view resources) {
    constexpr std::string_view name = "Xft.dpi:";
    for (std::size_t start = 0; start < resources.size();) {
        // The last line may lack a newline: find then gives npos, cut to the size, and `start`
        // ends past the text, which ends the loop.
        const std::size_t end = std::min(resources.find('\n', start), resources.size());
        const std::string_view line = resources.substr(start, end - start);
        if (line.starts_with(name)) {
            // A string of its own, since strtod needs a terminating null that a view does not
            // have. It skips the tab or blanks after the colon.
            const std::string value(line.substr(name.size()));
            const double dpi = std::strtod(value.c_str(), nullptr);
            // Written as a negation so that NaN, which compares false with everything, gives 1
            // too.
            if (!(dpi > plain_dpi)) return 1;  // not larger, or not a number
            // No display draws more than 16 times as large.
            return static_cast<int>(std::lround(std::min(dpi, 16 * plain_dpi) / plain_dpi));
        }
        start = end + 1;
    }
    return 1;
}

int x11_desktop_scale(Display* display) {
    const char* resources = XResourceManagerString(display);
    return resources == nullptr ? 1 : scale_from_resources(resources);
}

}  // namespace host
