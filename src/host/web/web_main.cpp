// The web page's entry points: page.js calls these through the module.

#include <emscripten.h>

#include <exception>
#include <optional>
#include <string>

#include "host/common/interactive_host.h"
#include "host/common/report.h"
#include "host/exit_status.h"
#include "host/operand/operand_plan.h"
#include "host/operand/typing_host.h"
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
        std::optional<host::OperandPlan> plan;
        if (*operand != '\0') {
            plan = host::plan_operand(operand);
            if (!plan->why_not.empty()) {
                host::page::standard_output(host::report_line(plan->why_not));
                return host::exit_bad_options;
            }
        }
        render::ConsoleFont font{render::Font(host::console_font_glyphs)};
        host::InteractiveHost web(std::make_unique<host::WebDisplay>(*font.get()));
        pc::Host* shown = &web;
        std::optional<host::TypingHost> typing;
        if (plan) {
            typing.emplace(*shown, plan->keys);
            shown = &*typing;
        }
        std::optional<host::RecordingHost> recording;
        if (*record != '\0') {
            recording.emplace(*shown, host::DirectoryRecorder(record, font));
            shown = &*recording;
        }
        pc::Machine machine(*shown);
        machine.listings().before_reading(host::page::before_reading);
        machine.listings().before_opening(host::page::before_opening);
        if (plan) plan->mount(machine);
        return run_velmoq(machine);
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
