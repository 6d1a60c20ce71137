#include "host/display.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "host/common/graphical_display.h"
#include "host/headless/headless_host.h"
#include "host/terminal/terminal_host.h"
#include "host/window/window_host.h"

namespace host {

namespace {

OpenedDisplay headless(const Options& options) {
    std::stringstream script;
    if (options.keys) {
        std::ifstream file(*options.keys, std::ios::binary);
        if (!file) return {nullptr, "cannot read the key script " + *options.keys};
        script << file.rdbuf();
    } else {
        script << std::cin.rdbuf();
    }
    return {std::make_unique<HeadlessHost>(script.str()), {}};
}

OpenedDisplay terminal() {
    if (!TerminalHost::available()) {
        return {nullptr,
                "standard input and output are not a terminal; use --display=headless "
                "with a key script"};
    }
    return {std::make_unique<TerminalHost>(), {}};
}

OpenedDisplay window(const Options& options, std::string& why_not) {
    std::unique_ptr<WindowHost> w = WindowHost::open(options.scale, why_not);
    if (!w) return {nullptr, {}};
    return {std::move(w), {}};
}

}  // namespace

OpenedDisplay open_display(const Options& options) {
    std::string why_not;
    switch (options.display) {
        case Display::headless:
            return headless(options);
        case Display::terminal:
            return terminal();
        case Display::window: {
            OpenedDisplay opened = window(options, why_not);
            if (!opened.host) {
                opened.error = "cannot open a window (" + why_not +
                               "); use --display=terminal or --display=headless";
            }
            return opened;
        }
        case Display::automatic:
            break;
    }
    if (graphical_display_available()) {
        OpenedDisplay opened = window(options, why_not);
        if (opened.host) return opened;
    }
    if (TerminalHost::available()) return terminal();
    return {nullptr,
            "no graphical display and no terminal to show the viewer on; use "
            "--display=headless with a key script"};
}

}  // namespace host
