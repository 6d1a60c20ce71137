// velmoq: the TARGA viewer on its emulated PC, shown by the chosen host.

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/report.h"
#include "host/exit_status.h"
#include "host/host_failure.h"
#include "host/open_display.h"
#include "host/options.h"
#include "host/recorder/recording_host.h"
#include "host/render/console_font.h"
#include "host/typing_host.h"
#include "pc/machine.h"
#include "program/run.h"

namespace {

// Runs the program on the host the options ask for. A display that cannot
// be opened is the options' fault; a failure after that, the host's, is
// thrown, so that the display is handed back before it is reported.
int run(const host::Options& options) {
    // Loaded once, by the first that draws text: the window, the recorder.
    render::ConsoleFont font;
    // The recording folder is made before a display opens.
    std::optional<host::DirectoryRecorder> recorder;
    if (options.record) recorder.emplace(*options.record, font);

    host::OpenedDisplay display =
        host::open_display({options.display, options.scale, options.keys, &font});
    if (!display.host) {
        host::report(display.why_not);
        return host::exit_bad_options;
    }
    for (const std::string& notice : display.notices) host::report(notice);
    pc::Host* shown = display.host.get();
    std::optional<host::TypingHost> typing;
    if (options.directory) {
        typing.emplace(*shown, host::directory_operand(*options.directory));
        shown = &*typing;
    }
    std::optional<host::RecordingHost> recording;
    if (recorder) {
        recording.emplace(*shown, std::move(*recorder));
        shown = &*recording;
    }
    pc::Machine machine(*shown);
    const int status = run_velmoq(machine);
    // The program itself ends only with 0 or 1: this is the key script's end.
    if (status == host::exit_keys_ran_out) {
        host::report("the key script has no more keys and the program waits for one");
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const host::ParsedOptions parsed = host::parse_options({argv + 1, argv + argc});
    if (!parsed.error.empty()) {
        const std::string_view usage = host::usage_text;
        host::report(parsed.error + "\n" + std::string(usage.substr(0, usage.find('\n'))) +
                     "\nTry 'velmoq --help'.");
        return host::exit_bad_options;
    }
    if (parsed.options.help) {
        std::fputs(host::usage_text, stdout);
        return host::exit_normal;
    }
    if (parsed.options.version) {
        std::puts("velmoq " VELMOQ_VERSION);
        return host::exit_normal;
    }
    try {
        return run(parsed.options);
    } catch (const host::RefusedOptions& refusal) {
        host::report(refusal.what());
        return host::exit_bad_options;
    } catch (const host::HostFailure& failure) {
        host::report(failure.what());
        return host::exit_host_failure;
    } catch (const std::exception& error) {
        // Not a failure a host foresaw, but a host's all the same: the
        // program itself ends only through exit.
        host::report(std::string("the host failed: ") + error.what());
        return host::exit_host_failure;
    }
}
