// How fast the viewer gets a picture from disk onto its screen, beside
// stb_image decoding the same file and the bare cost of reading it and
// copying a frame; and the whole viewer's time to its menu and from the key
// at the header screen to the recorded picture, and the recorder's cost of one
// screen. bench/run.sh runs the repetitions in random order
// (--benchmark_enable_random_interleaving), so that a change in the
// machine's load meets the viewer, stb_image and the limit alike.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/median_reporter.h"
#include "bench/passes.h"
#include "bench/picture_file.h"
#include "bench/whole_runs.h"
#include "host/headless/headless_host.h"
#include "host/recorder/recording_host.h"
#include "host/render/console_font.h"
#include "host/run/run.h"

namespace {

using testing_support::ScratchDir;

struct Size {
    int width;
    int height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
    double pixels() const { return static_cast<double>(width) * height; }
};

constexpr Size sizes[] = {{800, 600}, {640, 480}};
// The other depths, measured at the first size.
constexpr int other_depths[] = {16, 32};
constexpr char viewer[] = "viewer_pass";
constexpr char peer[] = "stb_image";
constexpr char limit[] = "read_and_copy";

std::string depth_name(const Size& size, int bits) {
    return size.name() + "/" + std::to_string(bits) + "bit";
}

void per_pixel(benchmark::State& state, const Size& size) {
    state.counters["pixels"] =
        benchmark::Counter(size.pixels(), benchmark::Counter::kIsIterationInvariantRate);
}

// Ends with each figure, its ratio and its target, from the medians, in
// the form bench/run.sh gathers: "what: figure | ratio | target".
class SummaryReporter : public MedianReporter {
  public:
    void Finalize() override {
        MedianReporter::Finalize();
        std::printf("\n");
        for (const Size& size : sizes) {
            const double v = median(std::string(viewer) + "/" + size.name());
            const double s = median(std::string(peer) + "/" + size.name());
            const double l = median(std::string(limit) + "/" + size.name());
            if (v == 0 || s == 0 || l == 0) continue;
            const double ns = 1e9 / size.pixels();
            std::printf(
                "display pass %s, from disk: %.2f ns/pixel | %.2f x stb_image (%.2f ns/pixel), "
                "%.1f x reading and copying (%.2f ns/pixel) | target at most 0.7 x stb_image "
                "and 2 x reading and copying\n",
                size.name().c_str(), v * ns, v / s, s * ns, v / l, l * ns);
        }
        for (int bits : other_depths) {
            const std::string name = depth_name(sizes[0], bits);
            const double v = median(std::string(viewer) + "/" + name);
            const double s = median(std::string(peer) + "/" + name);
            if (v == 0 || s == 0) continue;
            std::printf(
                "display pass %s, from disk: %.2f ns/pixel | %.2f x stb_image (%.2f "
                "ns/pixel) | target none given\n",
                name.c_str(), v * 1e9 / sizes[0].pixels(), v / s, s * 1e9 / sizes[0].pixels());
        }
        const struct {
            const char* name;
            const char* what;
            const char* target;
        } runs[] = {
            {"start_to_menu", "in process, start to the menu", "target none given"},
            {"header_key_to_recorded_picture/800x600",
             "in process, the key at the header screen to the recorded 800x600 picture",
             "target none given"},
            {"record_screen/menu", "in process, one recorded text screen", "target at most 1 ms"},
            {"record_screen/800x600", "in process, one recorded 800x600 picture",
             "target at most 3 ms"},
        };
        for (const auto& run : runs) {
            if (const double seconds = median(run.name); seconds > 0) {
                std::printf("%s: %.2f ms | - | %s\n", run.what, seconds * 1e3, run.target);
            }
        }
    }
};

void register_passes(const ScratchDir& dir, ViewerPass& pass, StbDecode& stb, ReadAndCopy& copy) {
    for (int bits : other_depths) {
        const Size& size = sizes[0];
        const std::string path = picture_file(dir, size.width, size.height, bits);
        for (const char* how : {viewer, peer}) {
            benchmark::RegisterBenchmark(
                (std::string(how) + "/" + depth_name(size, bits)).c_str(),
                [&pass, &stb, how, path, size](benchmark::State& state) {
                    for (auto _ : state) {
                        benchmark::DoNotOptimize(how == viewer ? pass.show(path) : stb.run(path));
                    }
                    per_pixel(state, size);
                });
        }
    }
    for (const Size& size : sizes) {
        const std::string path = picture_file(dir, size.width, size.height);
        benchmark::RegisterBenchmark((std::string(viewer) + "/" + size.name()).c_str(),
                                     [&pass, path, size](benchmark::State& state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(pass.show(path));
                                         per_pixel(state, size);
                                     });
        benchmark::RegisterBenchmark((std::string(peer) + "/" + size.name()).c_str(),
                                     [&stb, path, size](benchmark::State& state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(stb.run(path));
                                         per_pixel(state, size);
                                     });
        benchmark::RegisterBenchmark(
            (std::string(limit) + "/" + size.name()).c_str(),
            [&copy, path, size](benchmark::State& state) {
                for (auto _ : state)
                    benchmark::DoNotOptimize(copy.run(path, size.width, size.height));
                per_pixel(state, size);
            });
    }
}

// The keys that take the viewer from its prompt into the directory, and
// how many screens it waits on before the menu.
struct Typed {
    std::string keys;
    std::size_t menu_screen;
};

Typed typed_directory(const ScratchDir& dir) {
    return {dir.typed() + "\r", dir.typed().size() + 2};
}

// `dir` holds only the 800x600 picture: the one the menu highlights.
void register_whole_runs(const ScratchDir& dir) {
    picture_file(dir, sizes[0].width, sizes[0].height);
    const Typed typed = typed_directory(dir);
    benchmark::RegisterBenchmark("start_to_menu", [typed](benchmark::State& state) {
        for (auto _ : state) {
            const TimedRun run = timed_run(typed.keys + "\x1b");
            state.SetIterationTime(run.screens.at(typed.menu_screen - 1).count() * 1e-9);
        }
    })->UseManualTime();
    const std::filesystem::path record_dir = dir.path() / "recorded";
    benchmark::RegisterBenchmark(
        "header_key_to_recorded_picture/800x600",
        [typed, record_dir](benchmark::State& state) {
            const std::size_t header = typed.menu_screen + 1;
            for (auto _ : state) {
                // The recorder takes only a folder without a recording.
                std::filesystem::remove_all(record_dir);
                const TimedRun run = timed_run(typed.keys + "\r x\x1b", record_dir, header);
                const auto shown = run.screens.at(header) - run.screens.at(header - 1);
                state.SetIterationTime(shown.count() * 1e-9);
            }
        })
        ->UseManualTime();

    // One screen recorded as --record does: the menu, and the picture.
    const std::pair<const char*, std::size_t> recorded[] = {
        {"record_screen/menu", typed.menu_screen},
        {"record_screen/800x600", typed.menu_screen + 2}};
    for (const auto& [name, screen] : recorded) {
        benchmark::RegisterBenchmark(name, [typed, screen](benchmark::State& state) {
            const ScratchDir rec;
            render::ConsoleFont font;
            host::DirectoryRecorder record(rec.path(), font);
            host::HeadlessHost headless(typed.keys + "\r x\x1b", nullptr);
            std::size_t screens = 0;
            host::RunRequest request;
            request.display = &headless;
            request.record = [&](const pc::VideoAdapter& video) {
                if (++screens == screen)
                    for (auto _ : state) record(video);
            };
            host::run(request);
        });
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const ScratchDir pictures;
    ViewerPass pass;
    StbDecode stb;
    ReadAndCopy copy;
    register_passes(pictures, pass, stb, copy);
    const ScratchDir menu;
    register_whole_runs(menu);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
