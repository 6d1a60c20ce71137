// The web page's entry points: page.js calls these through the module.

#include <emscripten.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/common/interactive_host.h"
#include "host/exit_status.h"
#include "host/recorder/recording_host.h"
#include "host/render/console_font.h"
#include "host/run/run.h"
#include "host/web/key_map.h"
#include "host/web/page.h"
#include "host/web/web_display.h"
#include "pc/machine.h"

namespace {

constexpr const char* record_dir = "/record";

}  // namespace

// Runs the viewer on a fresh PC shown on the page, to its end; returns its
// exit status. With `record`, the screens are recorded into /record as
// --record does (the page's ?record). The console font is in the module's
// file system where Debian keeps it.
extern "C" EMSCRIPTEN_KEEPALIVE int velmoq_run(int record) {
    try {
        render::ConsoleFont font;
        const render::Font* text_font = font.get();
        if (text_font == nullptr) throw std::runtime_error(font.why_not());
        host::InteractiveHost web(std::make_unique<host::WebDisplay>(*text_font));
        std::optional<host::RecordingHost> recording;
        pc::Host* shown = &web;
        if (record != 0) {
            recording.emplace(web, host::DirectoryRecorder(record_dir, font));
            shown = &*recording;
        }
        pc::Machine machine(*shown);
        return run_velmoq(machine);
    } catch (const std::exception& error) {
        host::page::standard_output(std::string("velmoq: ") + error.what() + "\n");
        return host::exit_host_failure;
    }
}

// The BIOS key of a key press (KeyboardEvent.key and its Shift), or -1 for a
// key that is left to the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int velmoq_key(const char* key, int shift) {
    const std::optional<WORD> bios = host::web_key(key, shift != 0);
    return bios ? *bios : -1;
}
