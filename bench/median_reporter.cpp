/*
 * Passes each report on to the console table and files its times and counters by name, so that a
 * subclass can ask for medians once the runs are over.
 */
#include "bench/median_reporter.h"

#include <algorithm>

namespace {

std::string counter_key(const std::string& name, const std::string& counter) {
    return name + "#" + counter;
}

}  // namespace

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type != Run::RT_Iteration && !median) continue;
        const auto keep = [&](const std::string& key, double value) {
            std::vector<double>& values = values_[key];
            // The library's own median replaces the single repetitions gathered before it.
            if (median) values.clear();
            values.push_back(value);
        };
        const std::string& name = run.run_name.function_name;
        // The time is in the run's own unit: 16 ms divided by 1e3 is kept as 0.016 s.
        keep(name, run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
        for (const auto& [counter, value] : run.counters) keep(counter_key(name, counter), value);
    }
}

double MedianReporter::median(const std::string& name) {
    auto found = values_.find(name);
    if (found == values_.end() || found->second.empty()) return 0;
    std::vector<double>& values = found->second;
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the middle two: index 2 of 4.
    return values[values.size() / 2];
}

double MedianReporter::median(const std::string& name, const std::string& counter) {
    return median(counter_key(name, counter));
}
