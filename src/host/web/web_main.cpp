// The web page's entry points: page.js calls these through the module.

#include <emscripten.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "host/common/exit_status.h"
#include "host/common/interactive_host.h"
#include "host/common/report.h"
#include "host/operand/operand_plan.h"
#include "host/recorder/recording_host.h"
#include "host/render/console_font.h"
#include "host/run/run.h"
#include "host/web/console_font_table.h"
#include "host/web/key_map.h"
#include "host/web/page.h"
#include "host/web/web_display.h"
#include "pc/machine.h"

// Runs the viewer on a fresh PC shown on the page, to its end; returns its
// exit status. With a `record` folder (the page's ?record), the screens are
// recorded there as --record does. With an `operand`, a picture or folder
// copied in, it is shown first as `velmoq FILE` or `velmoq DIR` shows it,
// or refused as there with the reason and status 2. Empty strings for
// none. The console font is the one built in (console_font_table.h).
extern "C" EMSCRIPTEN_KEEPALIVE int velmoq_run(const char* record, const char* operand) {
    try {
        host::RunRequest request;
        if (*operand != '\0') {
            request.operand = host::plan_operand(operand);
            if (!request.operand->why_not.empty()) {
                host::page::standard_output(host::report_line(request.operand->why_not));
                return host::exit_bad_options;
            }
        }
        render::ConsoleFont font{render::Font(host::console_font_glyphs)};
        host::InteractiveHost web(std::make_unique<host::WebDisplay>(*font.get()));
        request.display = &web;
        std::optional<host::DirectoryRecorder> recorder;
        if (*record != '\0') {
            recorder.emplace(record, font);
            request.record = std::ref(*recorder);
        }
        request.prepare = [](pc::Machine& machine) {
            machine.listings().before_reading(host::page::before_reading);
            machine.listings().before_opening(host::page::before_opening);
        };
        return host::run(request);
    } catch (const std::exception& error) {
        host::page::standard_output(host::report_line(error.what()));
        return host::exit_host_failure;
    }
}

// The BIOS key of a key press (KeyboardEvent.key and its Shift), or -1 for a
// key that is left to the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int velmoq_key(const char* key, int shift) {
    const std::optional<WORD> bios = host::web_key(key, shift != 0);
    return bios ? *bios : -1;
}

// Has the page download the PNG of the screen `display` (the run's, which
// the page was told of) shows, as a recording holds it, shaped to show at
// 4:3. Called while the program waits.
extern "C" EMSCRIPTEN_KEEPALIVE void velmoq_save_screen(const void* display) {
    static_cast<const host::WebDisplay*>(display)->save_screen();
}
