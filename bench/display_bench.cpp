// How soon the picture is on the screen: from the key at the header screen
// to the present after the display pass, in the window (it needs an X
// server: bench/run.sh starts Xvfb) and in a 200x60 terminal in each form
// the picture takes there, beside chafa's own command showing the same file
// at the same size in the same form.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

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
#include "host/common/unique_fd.h"
#include "host/launch/graphical_display.h"
#include "host/render/console_font.h"
#include "host/terminal/terminal_display.h"
#include "host/window/window_display.h"
#include "pc/hardware/keyboard.h"
#include "pc/hardware/video_adapter.h"
#include "process.h"

namespace {

using testing_support::ScratchDir;

constexpr TerminalGeometry terminal_size{200, 60};
constexpr double window_target_ms = 16;

struct Form {
    const char* name;  // also chafa's --format
    host::PictureForm form;
};
constexpr Form forms[] = {
    {"symbols", host::PictureForm::symbols},
    {"sixels", host::PictureForm::sixels},
    {"kitty", host::PictureForm::kitty},
};

std::string terminal_name(const char* who, const Form& form) {
    return std::string(who) + "/" + form.name;
}

void set_time(benchmark::State& state, std::chrono::nanoseconds time) {
    state.SetIterationTime(static_cast<double>(time.count()) * 1e-9);
}

// Runs a command to its end, its output thrown away when `quiet`; throws
// unless it succeeded.
std::chrono::nanoseconds run_command(const std::vector<std::string>& args, bool quiet = false) {
    const host::UniqueFd null(quiet ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1);
    const auto start = std::chrono::steady_clock::now();
    const int status = testing_support::wait_for(testing_support::spawn(args, {.out = null.get()}));
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) throw std::runtime_error(args[0] + " failed");
    return end - start;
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

// chafa as a person would run it, with the viewer's colours (those of
// xterm-256color) and, for symbols, its symbols; none without chafa.
std::vector<std::string> chafa_command(const std::string& file, const Form& form) {
    try {
        run_command({"chafa", "--version"}, true);
    } catch (const std::runtime_error&) {
        return {};
    }
    std::vector<std::string> args = {"chafa", std::string("--format=") + form.name, "--colors=full",
                                     "--size=" + std::to_string(terminal_size.columns) + "x" +
                                         std::to_string(terminal_size.rows)};
    if (form.form == host::PictureForm::symbols) args.emplace_back("--symbols=block+space");
    args.push_back(file);
    return args;
}

// The viewer's picture on the terminal, and chafa's command showing the
// same file after it in each iteration, so that both meet the same load on
// the machine: the viewer's time, and chafa's as the counter chafa_ms.
void terminal_picture(benchmark::State& state, const ScratchDir& dir, const std::string& file,
                      const Form& form) {
    const std::vector<std::string> chafa = chafa_command(file, form);
    if (chafa.empty()) state.SetLabel("no chafa command: install the Debian package chafa");
    std::chrono::nanoseconds chafa_time{0};
    for (auto _ : state) {
        set_time(state, on_a_terminal(terminal_size, [&] {
                     host::StandardOutput output(STDOUT_FILENO);
                     host::InteractiveHost terminal(
                         std::make_unique<host::TerminalDisplay>(output, form.form));
                     return header_key_to_picture(terminal, dir);
                 }));
        if (!chafa.empty()) {
            chafa_time += on_a_terminal(terminal_size, [&] { return run_command(chafa); });
        }
    }
    if (!chafa.empty()) {
        state.counters["chafa_ms"] = benchmark::Counter(
            static_cast<double>(chafa_time.count()) * 1e-6, benchmark::Counter::kAvgIterations);
    }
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
                "window (Xvfb), the key at the header screen to the SDL_RenderPresent of the "
                "800x600 picture: %.2f ms | %.2f x the target | target at most %.0f ms\n",
                window, window / window_target_ms, window_target_ms);
        }
        if (const double again = median("window_served_again/800x600") * 1e6; again > 0) {
            std::printf(
                "window, served again with the 800x600 picture unchanged (each event): %.1f us | "
                "- | target none given (nothing converted, uploaded or presented)\n",
                again);
        }
        for (const Form& form : forms) {
            const std::string name = terminal_name("terminal_picture", form);
            const double velmoq = median(name) * 1e3;
            const double chafa = median(name, "chafa_ms");
            if (velmoq == 0 || chafa == 0) continue;
            std::printf(
                "terminal %dx%d, %s, the key at the header screen to the 800x600 picture's last "
                "byte written: %.2f ms | %.2f x chafa's command showing the file, run after it "
                "each time (%.2f ms) | target at most 1 x\n",
                terminal_size.columns, terminal_size.rows, form.name, velmoq, velmoq / chafa,
                chafa);
        }
    }
};

// The window's benchmarks, on a window opened once for all their
// repetitions and closed before the terminal's run (a process watches its
// signals for one display at a time); unless there can be no window: then
// they say why, and the terminal's still run.
void run_window_benchmarks(const ScratchDir& dir) {
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>();
    } catch (const std::exception& error) {
        std::printf("window benchmarks could not run: %s\n", error.what());
        return;
    }
    register_window(dir, *window);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const ScratchDir dir;  // the only file: the menu highlights it
    const std::string file = picture_file(dir, 800, 600);
    run_window_benchmarks(dir);
    for (const Form& form : forms) {
        benchmark::RegisterBenchmark(terminal_name("terminal_picture", form).c_str(),
                                     [&dir, &file, form](benchmark::State& state) {
                                         terminal_picture(state, dir, file, form);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
