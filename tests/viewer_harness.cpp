/*
 * Drives the viewer with scripted keys on a simulated PC and keeps what it showed for tests to
 * look at. run_viewer puts a recording host around a headless one, and the recording callback
 * turns the video state into one Screen per call; the interrupts, output and exit status land in
 * the same ViewerRun. LoadedProgram goes only as far as start-up, for tests that call the
 * program's parts directly. ScratchDir and tga_header make the files such runs open.
 */
#include "viewer_harness.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "host/headless/headless_host.h"
#include "host/recorder/recording_host.h"
#include "pc/dos.h"
#include "program/console.h"
#include "program/plothi.h"
#include "program/run.h"

namespace testing_support {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmoq-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // Give back permissions a test took away, so everything can go.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
    // A failed open or write only shows in the stream's state, and small writes sit in its buffer,
    // so flush before testing.
    if (!out.flush()) throw std::runtime_error("cannot write " + name);
}

std::string tga_header(const TgaFields& f) {
    std::string h;
    auto byte = [&](int v) { h += static_cast<char>(v & 0xFF); };
    auto word = [&](int v) {
        byte(v);
        // Words go out low byte first: 640 is 0x0280 and becomes 80 02.
        byte(v >> 8);
    };
    byte(f.id_length);
    byte(f.color_map_type);
    byte(f.image_type);
    word(f.cm_origin);
    word(f.cm_length);
    byte(f.cm_bits);
    word(f.x_offset);
    word(f.y_offset);
    word(f.width);
    word(f.height);
    byte(f.bits);
    byte(f.descriptor);
    return h;
}

std::string Screen::at(int column, int row, std::size_t length) const {
    // Rows and columns count from 1, as on the screen, so 0 is not a valid argument.
    return snapshot.text[row - 1].substr(column - 1, length);
}

const Screen* ViewerRun::last_with(int r, std::string_view text) const {
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if (it->snapshot.text_mode && it->row(r).find(text) != std::string::npos) return &*it;
    }
    // The pointer found above points into screens, so it holds only while the run does and nothing
    // is added.
    return nullptr;
}

LoadedProgram::LoadedProgram(std::string_view keys) : host(keys, nullptr), machine(host) {
    dos::attach(machine);
    console_startup();
    plothi_startup();
    // Logging is switched on last, which keeps the start-up calls out of the log.
    machine.log_interrupts(&interrupts);
}

std::vector<REGS> LoadedProgram::vbe_calls(BYTE function) const {
    std::vector<REGS> calls;
    for (const pc::InterruptCall& call : interrupts) {
        if (call.number == 0x10 && call.in.h.ah == 0x4F && call.in.h.al == function) {
            calls.push_back(call.in);
        }
    }
    return calls;
}

ViewerRun run_viewer(std::string_view keys, const std::function<void(pc::Machine&)>& setup,
                     const std::function<void(std::size_t)>& on_wait) {
    ViewerRun run;
    host::HeadlessHost headless(keys, nullptr);
    host::RecordingHost recording(headless, [&run, &on_wait](const pc::VideoAdapter& video) {
        Screen screen{host::take_snapshot(video), {}};
        if (video.graphics()) screen.frame = render::frame_image(video);
        run.screens.push_back(std::move(screen));
        // The screen is already stored, so the number passed counts from 1.
        if (on_wait) on_wait(run.screens.size());
    });
    pc::Machine machine(recording);
    if (setup) setup(machine);
    machine.log_interrupts(&run.interrupts);
    run.status = run_velmoq(machine);
    run.output = headless.output();
    run.seconds = headless.virtual_seconds();
    return run;
}

}  // namespace testing_support
