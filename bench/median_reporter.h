#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Prints the usual table, and keeps each benchmark's median time per
// iteration and its median counters, of the repetitions or the one run,
// whether or not only the aggregates are reported: for a summary in
// Finalize.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;

  protected:
    // Seconds per iteration of the benchmark `name`; 0 when it did not run.
    double median(const std::string& name);
    // Its counter `counter`; 0 when it has none.
    double median(const std::string& name, const std::string& counter);

  private:
    // Seconds under the benchmark's name, counters under name#counter.
    std::map<std::string, std::vector<double>> values_;
};
