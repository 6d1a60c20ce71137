/*
 * Runs the viewer once on the given keys, timestamping screens through the request's record
 * callback.
 */
#include "bench/whole_runs.h"

#include <optional>
#include <stdexcept>

#include "host/headless/headless_host.h"
#include "host/recorder/recording_host.h"
#include "host/render/console_font.h"
#include "host/run/run.h"

TimedRun timed_run(const std::string& keys, const std::filesystem::path& record_dir,
                   std::size_t record_from) {
    using Clock = std::chrono::steady_clock;
    TimedRun run;
    render::ConsoleFont font;
    std::optional<host::DirectoryRecorder> recorder;
    if (!record_dir.empty()) recorder.emplace(record_dir, font);
    // Starts after the font and recorder exist, leaving their setup untimed.
    const Clock::time_point start = Clock::now();
    host::HeadlessHost headless(keys, nullptr);
    host::RunRequest request;
    request.display = &headless;
    request.record = [&](const pc::VideoAdapter& video) {
        // Screens count from 1: record_from 3 skips two, 0 and 1 skip none. Recording precedes the
        // timestamp, so its cost is included.
        if (recorder && run.screens.size() + 1 >= record_from) (*recorder)(video);
        run.screens.push_back(Clock::now() - start);
    };
    if (host::run(request) != 0) throw std::runtime_error("the viewer did not end normally");
    return run;
}
