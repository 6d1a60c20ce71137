// How soon the picture is in the window, in process: from the key at the
// header screen to the present after the display pass, and the window
// served again with nothing changed (it needs an X server: bench/run.sh
// starts Xvfb). bench/window_frames.c times the window from outside, and
// bench/terminal_frames.py the terminal, each beside a peer's whole process.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/display_runs.h"
#include "bench/median_reporter.h"
#include "bench/picture_file.h"
#include "host/common/interactive_host.h"
#include "host/launch/graphical_display.h"
#include "host/render/console_font.h"
#include "host/window/window_display.h"
#include "pc/hardware/keyboard.h"
#include "pc/hardware/video_adapter.h"

namespace {

using testing_support::ScratchDir;

constexpr double window_target_ms = 16;

void set_time(benchmark::State& state, std::chrono::nanoseconds time) {
    state.SetIterationTime(static_cast<double>(time.count()) * 1e-9);
}

// The window, drawing text in the console font. It is opened once, before
// the window's benchmarks are registered, for all their repetitions: a
// repetition whose window failed to open under load would be one of fewer
// iterations, which Google Benchmark's statistics refuse, ending the run.
class Window {
  public:
    // Throws, saying why, when there can be no window.
    Window();
    pc::Host& host() { return *host_; }

  private:
    render::ConsoleFont font_;
    host::StandardOutput output_{STDOUT_FILENO};
    std::unique_ptr<pc::Host> host_;
};

Window::Window() {
    const host::GraphicalDisplay found = host::find_graphical_display();
    if (found.systems.empty()) {
        throw std::runtime_error("no graphical display (" + found.why_not +
                                 "): run it under an X server, as bench/run.sh does");
    }
    if (font_.get() == nullptr) throw std::runtime_error(font_.why_not());
    host::DisplaySettings settings;
    settings.output = &output_;
    settings.window_systems = found.systems;
    host_ = std::make_unique<host::InteractiveHost>(
        std::make_unique<host::WindowDisplay>(settings, *font_.get()));
}

// The window served with no change on the screen, as at each event that
// comes while a picture is shown: nothing to convert, upload or present.
void window_served_again(benchmark::State& state, pc::Host& window) {
    pc::VideoAdapter video;
    video.set_vbe_mode(0x113);
    for (WORD bank = 0; bank < pc::VideoAdapter::banks; ++bank) {
        video.set_bank(bank);
        std::fill_n(*video.window(), pc::VideoAdapter::window_size, static_cast<BYTE>(bank * 17));
    }
    pc::Keyboard keys;
    window.present(video);
    for (auto _ : state) benchmark::DoNotOptimize(window.pump(keys, video, false));
}

void register_window(const ScratchDir& dir, Window& window) {
    benchmark::RegisterBenchmark("window_picture/800x600",
                                 [&dir, &window](benchmark::State& state) {
                                     for (auto _ : state)
                                         set_time(state, header_key_to_picture(window.host(), dir));
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("window_served_again/800x600", [&window](benchmark::State& state) {
        window_served_again(state, window.host());
    })->Unit(benchmark::kMicrosecond);
}

// Ends with each figure, its ratio and its target, in the form
// bench/run.sh gathers: "what: figure | ratio | target".
class SummaryReporter : public MedianReporter {
  public:
    void Finalize() override {
        MedianReporter::Finalize();
        std::printf("\n");
        if (const double window = median("window_picture/800x600") * 1e3; window > 0) {
            std::printf(
                "window (Xvfb), in process, the key at the header screen to the present of the "
                "800x600 picture: %.2f ms | %.2f x the target | target at most %.0f ms\n",
                window, window / window_target_ms, window_target_ms);
        }
        if (const double again = median("window_served_again/800x600") * 1e6; again > 0) {
            std::printf(
                "window, served again with the 800x600 picture unchanged (each event): %.1f us | "
                "- | target none given (nothing converted, uploaded or presented)\n",
                again);
        }
    }
};

// The window's benchmarks, on a window opened once for all their
// repetitions; unless there can be no window: then they say why.
int run_window_benchmarks(const ScratchDir& dir) {
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>();
    } catch (const std::exception& error) {
        std::printf("window benchmarks could not run: %s\n", error.what());
        return 1;
    }
    register_window(dir, *window);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const ScratchDir dir;  // the only file: the menu highlights it
    picture_file(dir, 800, 600);
    const int status = run_window_benchmarks(dir);
    benchmark::Shutdown();
    return status;
}
