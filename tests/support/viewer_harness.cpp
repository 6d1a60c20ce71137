/*
 * Drives the viewer for tests in two ways. In process, run_viewer gives host::run callbacks that
 * log interrupts and copy each screen into a ViewerRun, while LoadedProgram stops after loading so
 * that routines can be called singly. As a child process, StartedProcess ties the standard streams
 * to files in its scratch directory, and wait() reaps the child before reading them back.
 */
#include "viewer_harness.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "host/common/unique_fd.h"
#include "host/headless/headless_host.h"
#include "host/render/frame_image.h"
#include "host/run/run.h"
#include "process.h"
#include "program/hicolor_avx2.h"

namespace testing_support {

std::string tga_header(const tga::Header& header) {
    const std::vector<std::uint8_t> bytes = tga::encode_header(header);
    return {bytes.begin(), bytes.end()};
}

// Columns and rows count from 1, so at(1, 1, 3) is text[0].substr(0, 3). A length past the row's
// end is clipped; a column more than one past it throws std::out_of_range.
std::string Screen::at(int column, int row, std::size_t length) const {
    return snapshot.text[row - 1].substr(column - 1, length);
}

const Screen* ViewerRun::last_with(int r, std::string_view text) const {
    // Newest first; the pointer returned is into `screens` and lasts only as long as that vector
    // is left alone.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if (it->snapshot.text_mode && it->row(r).find(text) != std::string::npos) return &*it;
    }
    return nullptr;
}

LoadedProgram::LoadedProgram(std::string_view keys) : host(keys, nullptr), machine(host) {
    load_velmoq(machine);
    // Logging starts after the load, so the list holds nothing from the loading itself.
    machine.log_interrupts(&interrupts);
}

std::vector<REGS> LoadedProgram::vbe_calls(BYTE function) const {
    std::vector<REGS> calls;
    for (const pc::InterruptCall& call : interrupts) {
        // INT 10h with AH = 4Fh is the VBE entry and AL picks the function: vbe_calls(0x05)
        // matches AX = 4F05h.
        if (call.number == 0x10 && call.in.h.ah == 0x4F && call.in.h.al == function) {
            calls.push_back(call.in);
        }
    }
    return calls;
}

std::vector<int> row_vector_widths() {
    if (avx2_at_hand()) return {128, 256};
    return {128};
}

ViewerRun run_viewer(std::string_view keys, const std::function<void(pc::Machine&)>& setup,
                     const std::function<void(std::size_t)>& on_wait) {
    ViewerRun run;
    host::HeadlessHost headless(keys, nullptr);
    host::RunRequest request;
    request.display = &headless;
    request.record = [&run, &on_wait](const pc::VideoAdapter& video) {
        Screen screen{host::take_snapshot(video), {}};
        if (video.graphics()) screen.frame = render::frame_image(video);
        run.screens.push_back(std::move(screen));
        // Called after the push, so the size is the number of the screen just stored, 1 for the
        // first.
        if (on_wait) on_wait(run.screens.size());
    };
    request.prepare = [&run, &setup](pc::Machine& machine) {
        // Setup runs before logging is on, which keeps its own interrupts out of the run's list.
        if (setup) setup(machine);
        machine.log_interrupts(&run.interrupts);
    };
    run.status = host::run(request);
    run.output = headless.output();
    run.seconds = headless.virtual_seconds();
    return run;
}

namespace {

// How long a command may run before it counts as hung: far beyond any
// run of the tests, even on a slow machine under a sanitizer.
constexpr auto hang_guard = std::chrono::minutes(3);

}  // namespace

StartedProcess::StartedProcess(const std::vector<std::string>& argv, const std::string& input,
                               const std::filesystem::path& directory) {
    io_.write("in", input);
    // Files rather than pipes: a command with much output cannot block on a full pipe while wait()
    // merely polls.
    const host::UniqueFd in(open((io_.path() / "in").c_str(), O_RDONLY | O_CLOEXEC));
    const host::UniqueFd out(
        open((io_.path() / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    const host::UniqueFd err(
        open((io_.path() / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    // A throw here skips the destructor, whose kill(-pid_) would aim at process 1 while pid_ is
    // still -1.
    if (!in || !out || !err) throw std::runtime_error("cannot open a command's streams");
    // A group of its own, so that the hang guard ends whatever it started.
    pid_ = spawn(argv, {.in = in.get(),
                        .out = out.get(),
                        .err = err.get(),
                        .directory = directory,
                        .own_group = true,
                        .without_display = true});
}

StartedProcess::~StartedProcess() {
    // Once reaped, the pid may belong to another process, so it must not be signalled again.
    if (waited_) return;
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

void StartedProcess::signal(int signal) const {
    kill(pid_, signal);
}

bool StartedProcess::running() const {
    siginfo_t info{};
    // Left to wait() to reap.
    return waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

ProcessRun StartedProcess::wait() {
    ProcessRun run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + hang_guard;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            run.hung = true;
            kill(-pid_, SIGKILL);
            // Blocks until the killed child is reaped, so that `status` is filled in before it is
            // converted below.
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    waited_ = true;
    run.status = exit_status(status);
    run.out = slurp(io_.path() / "out");
    run.err = slurp(io_.path() / "err");
    return run;
}

ProcessRun run_process(const std::vector<std::string>& argv, const std::string& input,
                       const std::filesystem::path& directory) {
    // The temporary lives to the end of the full expression, so its scratch directory is still
    // there when wait() reads the output.
    return StartedProcess(argv, input, directory).wait();
}

std::vector<std::string> velmoq_command(const std::vector<std::string>& args) {
    std::vector<std::string> argv{VELMOQ_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::vector<std::string> in_own_mounts(const std::string& script,
                                       const std::vector<std::string>& args) {
    std::vector<std::string> command = {"unshare", "--mount", "--propagation", "private",
                                        "sh",      "-c",      script};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

}  // namespace testing_support
