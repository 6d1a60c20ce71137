// velmoq: the TARGA viewer on its emulated PC, shown by the chosen host.

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/display.h"
#include "host/exit_status.h"
#include "host/host_failure.h"
#include "host/options.h"
#include "host/recorder/recording_host.h"
#include "host/run/run.h"
#include "host/typing_host.h"
#include "pc/machine.h"

namespace {

// Runs the program on the host the options ask for. A display that cannot
// be opened is the options' fault; a failure after that, the host's, is
// thrown, so that the display is handed back before it is reported.
int run(const host::Options& options) {
    // The recording folder is made before a display opens.
    std::optional<host::DirectoryRecorder> recorder;
    if (options.record) recorder.emplace(*options.record);

    host::OpenedDisplay display;
    try {
        display = host::open_display(options);
    } catch (const std::exception& error) {
        display.error = error.what();
    }
    if (!display.host) {
        std::fprintf(stderr, "velmoq: %s\n", display.error.c_str());
        return host::exit_bad_options;
    }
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
    return run_velmoq(machine);
}

}  // namespace

int main(int argc, char** argv) {
    const host::ParsedOptions parsed = host::parse_options({argv + 1, argv + argc});
    if (!parsed.error.empty()) {
        const std::string_view usage = host::usage_text;
        std::fprintf(stderr, "velmoq: %s\n%.*s\nTry 'velmoq --help'.\n", parsed.error.c_str(),
                     static_cast<int>(usage.find('\n')), usage.data());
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
    } catch (const host::HostFailure& failure) {
        std::fprintf(stderr, "velmoq: %s\n", failure.what());
        return host::exit_host_failure;
    } catch (const std::exception& error) {
        // Not a failure a host foresaw, but a host's all the same: the
        // program itself ends only through exit.
        std::fprintf(stderr, "velmoq: the host failed: %s\n", error.what());
        return host::exit_host_failure;
    }
}
