#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/recorder/snapshot.h"
#include "host/render/image.h"
#include "pc/machine.h"
#include "scratch_dir.h"
#include "tools/tga_writer.h"
#include "whole_file.h"

namespace testing_support {

// Keys as a key script holds them (see also the scan codes after a 0).
namespace keys {
inline constexpr char tab = '\t';
inline constexpr char ret = '\r';
inline constexpr char esc = '\x1b';
inline const std::string shift_tab("\0\x0f", 2);
}  // namespace keys

// What the viewer prints when it ends without a file.
inline constexpr char farewell[] = "\nNo File Selected.  Exiting...\n";

// The 18-byte header of a TARGA file, as the bytes a test writes.
std::string tga_header(const tga::Header& header);

// One screen the program waited on, and the frame in a graphics mode.
struct Screen {
    host::Snapshot snapshot;
    render::RgbImage frame;

    const std::string& row(int r) const { return snapshot.text[r - 1]; }
    // The text at column, row (1-based) of the given length.
    std::string at(int column, int row, std::size_t length) const;
    const std::uint8_t* pixel(int x, int y) const { return frame.at(x, y); }
};

struct ViewerRun {
    int status = -1;
    std::vector<Screen> screens;  // each wait for a key, and the end
    std::string output;           // standard output
    unsigned long seconds = 0;    // virtual time the pauses took
    std::vector<pc::InterruptCall> interrupts;

    // The last screen whose row `r` contains `text`.
    const Screen* last_with(int r, std::string_view text) const;
};

// A fresh machine with the program loaded on it but not started, for
// testing the program's routines one by one. Keys come from `keys`.
struct LoadedProgram {
    explicit LoadedProgram(std::string_view keys = {});

    host::HeadlessHost host;
    pc::Machine machine;
    std::vector<pc::InterruptCall> interrupts;

    pc::VideoAdapter& video() { return machine.video(); }
    // The VBE calls made so far with this AL (02h mode set, 05h window).
    std::vector<REGS> vbe_calls(BYTE function) const;
};

// The widths of vector registers (Row_Vector_Bits) this processor can
// convert rows in: each is tested.
std::vector<int> row_vector_widths();

// Runs the viewer on a fresh machine, headless, with the key script `keys`.
// `setup` may prepare the machine first (refuse a mode, ...); `on_wait` is
// called with each screen's number (from 1) as the program starts waiting
// on it.
ViewerRun run_viewer(std::string_view keys, const std::function<void(pc::Machine&)>& setup = {},
                     const std::function<void(std::size_t)>& on_wait = {});

// A command run as a script runs it.
struct ProcessRun {
    int status = -1;    // the exit status, or 128+N after signal N
    bool hung = false;  // still running after the hang guard's minutes, and killed
    std::string out;
    std::string err;
};

// A command started as run_process starts it and not yet waited for, for a
// test that drives it live or signals it; killed with its process group
// if it is never waited for.
class StartedProcess {
  public:
    StartedProcess(const std::vector<std::string>& argv, const std::string& input = "",
                   const std::filesystem::path& directory = {});
    ~StartedProcess();
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Sends `signal` to the command itself.
    void signal(int signal) const;
    // Whether it has not ended yet.
    bool running() const;
    // Waits for it to end (killing it after the hang guard's minutes).
    ProcessRun wait();

  private:
    ScratchDir io_;
    pid_t pid_ = -1;
    bool waited_ = false;
};

// Runs `argv` (its first word looked up in PATH) with `input` on standard
// input (a file, not a terminal) and no graphical display in its
// environment, in `directory` (empty: this process's own). A command that
// is still running after a few minutes is killed with its process group.
ProcessRun run_process(const std::vector<std::string>& argv, const std::string& input = "",
                       const std::filesystem::path& directory = {});

// The velmoq executable of this build with `args`, as an argv.
std::vector<std::string> velmoq_command(const std::vector<std::string>& args);

// A command that runs `script` with sh in a mount namespace of its own
// (which takes root), its mounts private to it; `args` are the script's $0,
// $1, ... and the command to run follows them, as "$@" once shifted.
std::vector<std::string> in_own_mounts(const std::string& script,
                                       const std::vector<std::string>& args);

}  // namespace testing_support
