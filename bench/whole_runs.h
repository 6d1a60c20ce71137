#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// The whole viewer, headless, on a fresh machine: how long until each
// screen it waited on had been shown (and, from `record_from` on, recorded
// into `record_dir` as --record does), measured from the start of the run.
struct TimedRun {
    std::vector<std::chrono::nanoseconds> screens;
};

TimedRun timed_run(const std::string& keys, const std::filesystem::path& record_dir = {},
                   std::size_t record_from = 0);
