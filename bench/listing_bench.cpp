// How long the viewer takes from the path typed at its prompt to the menu
// of a folder of 100,000 pictures: of distinct short names, and of 1,000
// stems of 100 long names each (every one of them aliased), beside the
// least a program can do for that menu: read the names, sort them, and
// look at the files until it has the first 120 pictures. The three are
// measured in turn in each round, so that a change in the machine's load
// meets all of them; each figure is the median of the rounds, each ratio
// the median of the rounds' ratios.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/whole_runs.h"
#include "program/find_fil.h"
#include "scratch_dir.h"

namespace {

using testing_support::ScratchDir;
using Clock = std::chrono::steady_clock;

constexpr int folder_size = 100'000;
constexpr int stems = 1'000;
constexpr int names_per_stem = folder_size / stems;

// Empty files: the menu reads none of them.
void touch(const ScratchDir& dir, const char* name) {
    if (!std::ofstream(dir.path() / name)) throw std::runtime_error("cannot make a file");
}

void fill_short_names(const ScratchDir& dir) {
    for (int i = 0; i < folder_size; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%05d.tga", i);
        touch(dir, name);
    }
}

// "picaaa 00.tga" to "picblm 99.tga".
void fill_stems(const ScratchDir& dir) {
    for (int stem = 0; stem < stems; ++stem) {
        for (int i = 0; i < names_per_stem; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "pic%c%c%c %02d.tga", 'a' + stem / 676,
                          'a' + stem / 26 % 26, 'a' + stem % 26, i);
            touch(dir, name);
        }
    }
}

bool is_picture_name(const std::string& name) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".tga") == 0;
}

// The least work for the menu of `folder`: every name read and sorted, and
// the files looked at in that order until the first MAX_FILES pictures.
int least_listing(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) throw std::runtime_error("cannot open the folder");
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    int found = 0;
    for (const std::string& name : names) {
        struct stat status;
        if (is_picture_name(name) && fstatat(dirfd(dir), name.c_str(), &status, 0) == 0 &&
            S_ISREG(status.st_mode) && ++found == MAX_FILES) {
            break;
        }
    }
    closedir(dir);
    return found;
}

// Seconds from the start of a headless run into `dir` until its menu shows.
double to_menu(const ScratchDir& dir) {
    const std::string keys = dir.typed() + "\r";
    const TimedRun run = timed_run(keys + "\x1b");
    return run.screens.at(keys.size() + 1).count() * 1e-9;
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
    fill_short_names(short_names);
    fill_stems(long_names);
    Rounds rounds;
    benchmark::RegisterBenchmark("menu_rounds",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         rounds.least.push_back(least(short_names));
                                         rounds.short_names.push_back(to_menu(short_names));
                                         rounds.stems.push_back(to_menu(long_names));
                                     }
                                 })
        ->Iterations(9)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!rounds.least.empty()) print(rounds);
}
