// How long the viewer takes from the path typed at its prompt to the menu
// of a folder of 100,000 pictures: of distinct short names, and of 1,000
// stems of 100 long names each (every one of them aliased), beside the
// least a program can do for that menu: read the names, sort them, and
// look at the files until it has the first 120 pictures. The three are
// measured in turn in each round, so that a change in the machine's load
// meets all of them, each round starting with the next of them, so that
// none always comes after the same one; each figure is the median of the
// rounds, each ratio the median of the rounds' ratios.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "bench/listing_folders.h"
#include "program/find_fil.h"
#include "scratch_dir.h"

namespace {

using testing_support::ScratchDir;
using Clock = std::chrono::steady_clock;

// Seconds from the start of a headless run into `dir` until its menu shows.
double to_menu(const ScratchDir& dir) {
    return static_cast<double>(menu_of(dir.typed())) * 1e-9;
}

double least(const ScratchDir& dir) {
    const Clock::time_point start = Clock::now();
    if (least_listing(dir.typed()) != MAX_FILES) throw std::runtime_error("too few pictures");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Rounds {
    std::vector<double> least, short_names, stems;
};

void print(const Rounds& rounds) {
    std::vector<double> short_to_least, stems_to_short;
    for (std::size_t i = 0; i < rounds.least.size(); ++i) {
        short_to_least.push_back(rounds.short_names[i] / rounds.least[i]);
        stems_to_short.push_back(rounds.stems[i] / rounds.short_names[i]);
    }
    const double least_ms = median(rounds.least) * 1e3;
    const double short_ms = median(rounds.short_names) * 1e3;
    std::printf(
        "\nmenu of 100,000 short names, in process, from the typed path: %.1f ms | %.2f x "
        "reading, sorting and looking at the first 120 (%.1f ms) | target at most 1.3 x\n",
        short_ms, median(short_to_least), least_ms);
    std::printf(
        "menu of 1,000 stems x 100 long names, in process, from the typed path: %.1f ms "
        "| %.2f x 100,000 short names (%.1f ms) | target at most 1.5 x\n",
        median(rounds.stems) * 1e3, median(stems_to_short), short_ms);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const ScratchDir short_names, long_names;
    fill_short_names(short_names.path());
    fill_stems(long_names.path());
    Rounds rounds;
    benchmark::RegisterBenchmark(
        "menu_rounds",
        [&](benchmark::State& state) {
            const std::function<void()> sides[] = {
                [&] { rounds.least.push_back(least(short_names)); },
                [&] { rounds.short_names.push_back(to_menu(short_names)); },
                [&] { rounds.stems.push_back(to_menu(long_names)); },
            };
            std::size_t round = 0;
            for (auto _ : state) {
                for (std::size_t i = 0; i < std::size(sides); ++i) {
                    sides[(round + i) % std::size(sides)]();
                }
                ++round;
            }
        })
        ->Iterations(9)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!rounds.least.empty()) print(rounds);
}
