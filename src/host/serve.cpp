#include "host/serve.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/exit_status.h"
#include "host/common/host_failure.h"
#include "host/common/report.h"
#include "host/common/standard_output.h"
#include "host/operand/empty_folder.h"
#include "host/operand/operand_plan.h"
#include "host/recorder/recording_host.h"
#include "host/render/console_font.h"
#include "host/run/run.h"

namespace {

// Runs the program on the host the options ask for, opened by `open`, its
// standard output going to `output`; what the display has to tell goes
// into `notices`, and so does a word on a folder that held no pictures. A
// display that cannot be opened is the options' fault; a failure after
// that, the host's, is thrown, so that the display is handed back before
// it is reported. What is dropped on a window starts a new run that shows
// it, on the same display.
int run(const host::Options& options, host::DisplayOpener open, host::StandardOutput& output,
        std::vector<std::string>& notices) {
    pc::dos::FileLog files;
    host::RunRequest request;
    request.files = &files;
    // An operand the menu cannot show is refused before anything opens.
    if (!options.operands.empty()) {
        request.operand = host::plan_operands(options.operands);
        if (!request.operand->why_not.empty()) {
            host::report(request.operand->why_not);
            return host::exit_bad_options;
        }
    }
    // Loaded once, by the first that draws text: the window, the recorder.
    render::ConsoleFont font;
    // The recording folder is made before a display opens.
    std::optional<host::DirectoryRecorder> recorder;
    if (options.record) {
        recorder.emplace(*options.record, font);
        request.record = std::ref(*recorder);
    }

    host::DisplaySettings settings = options.display;
    settings.font = &font;
    settings.output = &output;
    settings.files = &files;
    // What is dropped on a window is planned as operands are: refused, it
    // is said why and the run goes on; else the next run shows it.
    std::optional<host::OperandPlan> dropped;
    settings.dropped = [&dropped](const std::vector<std::string>& paths) {
        host::OperandPlan plan = host::plan_operands(paths);
        if (!plan.why_not.empty()) {
            host::report(plan.why_not);
            return false;
        }
        dropped = std::move(plan);
        return true;
    };
    host::OpenedDisplay display = open(settings);
    if (!display.host) {
        host::report(display.why_not);
        return host::exit_bad_options;
    }
    notices = std::move(display.notices);
    request.display = display.host.get();
    int status = host::run(request);
    while (dropped) {
        request.operand = std::move(dropped);
        dropped.reset();
        status = host::run(request);
    }
    if (const std::optional<std::string> note = host::empty_folder_note(files)) {
        notices.push_back(*note);
    }
    // The program itself ends only with 0 or 1: this is the key script's end.
    if (status == host::exit_keys_ran_out) {
        host::report("the key script has no more keys and the program waits for one");
    }
    return status;
}

// What --version says, as GNU programs say it.
constexpr char version_text[] =
    "velmoq " VELMOQ_VERSION
    "\n"
    "Copyright (C) 2026 the VELMOQ developers.\n"
    "License Expat (the MIT licence): the copyright file installed with velmoq.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Writes --help's or --version's `text`. A failure to write it is said and
// ends with status 2, as a GNU program's does: nothing ran, so it is not a
// host's failure.
int answer(std::string_view text, host::StandardOutput& output) {
    try {
        output.write(text);
        return host::exit_normal;
    } catch (const host::HostFailure& failure) {
        host::report(failure.what());
        return host::exit_bad_options;
    }
}

// What the options ask for, to its end: the exit status.
int answer_or_run(const host::Options& options, host::DisplayOpener open,
                  host::StandardOutput& output, std::vector<std::string>& notices) {
    if (options.help) return answer(host::usage_text, output);
    if (options.version) return answer(version_text, output);
    return run(options, open, output, notices);
}

}  // namespace

namespace host {

int serve(ParsedOptions parsed, DisplayOpener open) {
    if (!parsed.why_not.empty()) {
        const std::string_view usage = host::usage_text;
        host::report(parsed.why_not,
                     std::string(usage.substr(0, usage.find('\n'))) + "\nTry 'velmoq --help'.");
        return host::exit_bad_options;
    }
    // The folder shown when none is given, as scripts/run names the samples.
    const char* default_dir = std::getenv("VELMOQ_DEFAULT_DIR");
    if (parsed.options.operands.empty() && default_dir != nullptr && *default_dir != '\0') {
        parsed.options.operands.push_back(default_dir);
    }
    host::StandardOutput output(STDOUT_FILENO);
    // Said once the display is handed back: the terminal's alternate screen
    // would hide them, and take them away at the end.
    std::vector<std::string> notices;
    int status = host::exit_host_failure;
    try {
        status = answer_or_run(parsed.options, open, output, notices);
    } catch (const host::RefusedOptions& refusal) {
        host::report(refusal.what());
        status = host::exit_bad_options;
    } catch (const host::HostFailure& failure) {
        host::report(failure.what());
    } catch (const std::exception& error) {
        // Not a failure a host foresaw, but a host's all the same: the
        // program itself ends only through exit.
        host::report(std::string("the host failed: ") + error.what());
    }
    for (const std::string& notice : notices) host::report(notice);
    // What the program wrote while the terminal was drawn on, now that it
    // has been handed back.
    try {
        output.release();
    } catch (const host::HostFailure& failure) {
        host::report(failure.what());
        status = host::exit_host_failure;
    }
    return status;
}

}  // namespace host
