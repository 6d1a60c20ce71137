#include "bench/median_reporter.h"

#include <algorithm>

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const double seconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        std::vector<double>& times = seconds_[run.run_name.function_name];
        if (run.run_type == Run::RT_Iteration) times.push_back(seconds);
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") times = {seconds};
    }
}

double MedianReporter::median(const std::string& name) {
    auto found = seconds_.find(name);
    if (found == seconds_.end() || found->second.empty()) return 0;
    std::vector<double>& values = found->second;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
