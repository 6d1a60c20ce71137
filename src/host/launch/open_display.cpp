#include "host/launch/open_display.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "host/headless/open_headless.h"
#include "host/launch/graphical_display.h"
#include "host/launch/module_loader.h"
#include "host/launch/terminal_available.h"
#include "host/launch/window_choice.h"

namespace host {

namespace {

// The display of the module `file`, loaded only when its display is there
// to be used.
OpenedDisplay from_module(const char* file, const DisplaySettings& settings) {
    const LoadedModule loaded = load_display_module(file);
    if (!loaded.module) return OpenedDisplay::refused(loaded.why_not);
    return loaded.module->open(settings);
}

// A window on the graphical display that `found` answered: the plain X11
// one where it serves (OpenGL drawn by the CPU on X11), else SDL's.
OpenedDisplay window(const DisplaySettings& settings, const GraphicalDisplay& found) {
    if (found.systems.empty()) return OpenedDisplay::refused(found.why_not);
    DisplaySettings on_found = settings;
    on_found.window_systems = found.systems;
    if (x11_window_may_serve(found.systems, std::getenv("SDL_VIDEODRIVER"),
                             std::getenv("SDL_RENDER_DRIVER"))) {
        // A module that cannot be loaded leaves the place to SDL's, too.
        const LoadedModule loaded = load_display_module("velmoq-x11.so");
        if (loaded.module) {
            OpenedDisplay x11 = loaded.module->open(on_found);
            if (!x11.pass_on) return x11;
        }
    }
    return from_module("velmoq-window.so", on_found);
}

OpenedDisplay terminal(const DisplaySettings& settings) {
    if (std::string why_not = why_no_terminal(); !why_not.empty()) {
        return OpenedDisplay::refused(std::move(why_not));
    }
    return from_module("velmoq-terminal.so", settings);
}

constexpr char use_headless[] = "use --display=headless with a key script";

}  // namespace

OpenedDisplay open_display(const DisplaySettings& settings) try {
    OpenedDisplay opened;
    switch (settings.display) {
        case Display::headless:
            return open_headless(settings);
        case Display::window:
            if ((opened = window(settings, find_graphical_display())).host) return opened;
            opened.why_not = "cannot open a window (" + opened.why_not +
                             "); use --display=terminal or --display=headless";
            return opened;
        case Display::terminal:
            if ((opened = terminal(settings)).host) return opened;
            opened.why_not += std::string("; ") + use_headless;
            return opened;
        case Display::automatic:
            break;
    }
    // Whatever keeps the window from opening, where it is not a fault of
    // its own, the terminal is the next best. A display that is named but
    // does not answer is said: the person may expect a window there.
    const GraphicalDisplay found = find_graphical_display();
    OpenedDisplay no_window = window(settings, found);
    if (no_window.host || !no_window.try_next) return no_window;
    if ((opened = terminal(settings)).host) {
        if (found.named && found.systems.empty()) {
            opened.notices.insert(opened.notices.begin(),
                                  "no window: " + found.why_not + "; showing on the terminal");
        }
        return opened;
    }
    opened.why_not = "no window (" + no_window.why_not + ") and no terminal (" + opened.why_not +
                     ") to show the viewer on; " + use_headless;
    return opened;
} catch (const std::exception& error) {
    return OpenedDisplay::refused(error.what(), false);
}

}  // namespace host
