#include "host/display.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "host/common/graphical_display.h"
#include "host/common/terminal_available.h"
#include "host/headless/headless_host.h"
#include "host/module_loader.h"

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

// The host of the display module `file`; null, with the reason in
// `why_not`, when the module cannot be loaded or its display not opened.
std::unique_ptr<pc::Host> from_module(const char* file, const Options& options,
                                      std::string& why_not) {
    const LoadedModule loaded = load_display_module(file);
    if (!loaded.module) {
        why_not = loaded.error;
        return nullptr;
    }
    return loaded.module->open(options, why_not);
}

// Each display module is loaded only when its display is there to be used.
std::unique_ptr<pc::Host> window(const Options& options, std::string& why_not) {
    if (!graphical_display_available()) {
        why_not = no_graphical_display;
        return nullptr;
    }
    return from_module("velmoq-window.so", options, why_not);
}

std::unique_ptr<pc::Host> terminal(const Options& options, std::string& why_not) {
    if (!terminal_available()) {
        why_not = no_terminal;
        return nullptr;
    }
    return from_module("velmoq-terminal.so", options, why_not);
}

constexpr char use_headless[] = "use --display=headless with a key script";

}  // namespace

OpenedDisplay open_display(const Options& options) {
    std::string why_not;
    std::unique_ptr<pc::Host> host;
    switch (options.display) {
        case Display::headless:
            return headless(options);
        case Display::window:
            if ((host = window(options, why_not))) return {std::move(host), {}};
            return {nullptr, "cannot open a window (" + why_not +
                                 "); use --display=terminal or --display=headless"};
        case Display::terminal:
            if ((host = terminal(options, why_not))) return {std::move(host), {}};
            return {nullptr, why_not + "; " + use_headless};
        case Display::automatic:
            break;
    }
    // Whatever keeps the window from opening, the terminal is the next best.
    std::string no_window;
    if ((host = window(options, no_window)) || (host = terminal(options, why_not)))
        return {std::move(host), {}};
    return {nullptr, "no window (" + no_window + ") and no terminal (" + why_not +
                         ") to show the viewer on; " + use_headless};
}

}  // namespace host
