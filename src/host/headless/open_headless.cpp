/*
 * Joins a key script and the settings' output into a headless display, or passes on why the script
 * could not be opened.
 */
#include "host/headless/open_headless.h"

#include <memory>
#include <utility>

#include "host/headless/fd_key_source.h"
#include "host/headless/headless_host.h"

namespace host {

OpenedDisplay open_headless(const DisplaySettings& settings) {
    OpenedKeyScript script = open_key_script(settings.keys);
    if (!script.source) return OpenedDisplay::refused(script.why_not);
    return OpenedDisplay::opened(
        std::make_unique<HeadlessHost>(std::move(script.source), settings.output));
}

}  // namespace host
