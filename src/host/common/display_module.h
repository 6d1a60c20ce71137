#pragma once

#include <exception>
#include <stdexcept>

#include "host/common/display_settings.h"
#include "host/common/opened_display.h"

namespace host {

// What a display module (the window, the terminal) gives the executable
// that loads it: one object of this type named display_module_symbol. A
// module runs on the executable's own emulated PC, rendering and shared
// host code, so it is used only by an executable of its own version.
struct DisplayModule {
    const char* version;  // display_module_version as the module was built
    // Opens the display as `settings` say; no exception leaves it.
    OpenedDisplay (*open)(const DisplaySettings& settings) noexcept;
};

inline constexpr char display_module_symbol[] = "velmoq_display_module";
inline constexpr char display_module_version[] = VELMOQ_VERSION;

// What `open` opens, with what it throws said as the reason: a runtime
// error as a display that is not there to be used, so that another may be
// tried; anything else as a fault to report.
template <typename Open>
OpenedDisplay open_module_display(Open open) noexcept {
    try {
        return open();
    } catch (const std::runtime_error& error) {
        return OpenedDisplay::refused(error.what());
    } catch (const std::exception& error) {
        return OpenedDisplay::refused(error.what(), false);
    }
}

}  // namespace host
