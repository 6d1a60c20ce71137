// velmoq: the TARGA viewer on its emulated PC, shown by the chosen host.

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "host/exit_status.h"
#include "host/display.h"
#include "host/options.h"
#include "host/recorder/recording_host.h"
#include "pc/machine.h"
#include "program/run.h"

namespace {


int run(const host::Options& options) {
    host::OpenedDisplay display = host::open_display(options);
    if (!display.host) {
        std::fprintf(stderr, "velmoq: %s\n", display.error.c_str());
        return host::exit_bad_options;
    }
    std::optional<host::RecordingHost> recording;
    pc::Host* shown = display.host.get();
    if (options.record) {
        recording.emplace(*shown, host::DirectoryRecorder(*options.record));
        shown = &*recording;
    }
    pc::Machine machine(*shown);
    return run_velmoq(machine);
}

}  // namespace

int main(int argc, char** argv) {
    const host::ParsedOptions parsed = host::parse_options({argv + 1, argv + argc});
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velmoq: %s\nTry 'velmoq --help'.\n", parsed.error.c_str());
        return host::exit_bad_options;
    }
    if (parsed.options.help) {
        std::fputs(host::usage_text, stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::puts("velmoq 1.0");
        return 0;
    }
    try {
        return run(parsed.options);
    } catch (const std::exception& error) {
        // The host is gone by now, so the message lands on a usable screen.
        std::fprintf(stderr, "velmoq: %s\n", error.what());
        return host::exit_bad_options;
    }
}
