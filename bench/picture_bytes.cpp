// How many bytes the terminal gets for one picture in each form, and how
// soon its last byte is there through a line of 10 Mbit/s, beside chafa's
// command showing the same screen (the HiColor frame as a PNG file) at the
// same size: for each sample picture and for one with detail in every
// pixel, in a 120x40 terminal of 10x20-pixel cells.
//
// Usage: velmoq_picture_bytes (prints "what: figure | ratio | target" lines)

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/passes.h"
#include "host/render/frame_image.h"
#include "host/render/png_encoder.h"
#include "host/terminal/picture.h"
#include "process.h"
#include "scratch_dir.h"
#include "tools/samples.h"
#include "tools/tga_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr host::TerminalSize terminal{120, 40, 1200, 800};
constexpr double line_bits_per_second = 10e6;
constexpr int runs = 3;  // the fastest of these counts

struct Form {
    const char* name;  // also chafa's --format
    host::PictureForm form;
    // At most this many times chafa's bytes, and its time to the last byte
    // through the line; 0: none.
    double byte_target;
    double time_target;
};
constexpr Form forms[] = {
    {"kitty", host::PictureForm::kitty, 0.25, 0.3},
    {"iterm", host::PictureForm::iterm2, 0.25, 0.3},
    {"sixels", host::PictureForm::sixels, 1, 0},
    {"symbols", host::PictureForm::symbols, 1, 0},
};

// "target at most 0.25 x", or that there is none.
std::string target(double ratio) {
    if (ratio <= 0) return "target none given";
    char text[40];
    std::snprintf(text, sizeof text, "target at most %g x", ratio);
    return text;
}

// What a run wrote and how long it took.
struct Output {
    std::size_t bytes = 0;
    double seconds = 0;
    // Seconds until its last byte has gone through the line.
    double at_last_byte() const { return seconds + bytes * 8 / line_bits_per_second; }
};

// A pseudo-terminal of the benchmark's size, passing bytes as they are.
struct Pty {
    int master = -1;
    int slave = -1;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0) throw std::runtime_error("cannot open the pseudo-terminal");
        termios modes;
        tcgetattr(slave, &modes);
        cfmakeraw(&modes);
        tcsetattr(slave, TCSANOW, &modes);
        const winsize size{static_cast<unsigned short>(terminal.rows),
                           static_cast<unsigned short>(terminal.columns),
                           static_cast<unsigned short>(terminal.pixel_width),
                           static_cast<unsigned short>(terminal.pixel_height)};
        ioctl(slave, TIOCSWINSZ, &size);
    }
    ~Pty() {
        close(master);
        if (slave >= 0) close(slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
};

// chafa's command on a terminal of the same size, its output counted; none
// without chafa. Its symbols leave the last row free for the shell's
// prompt and round the rows down: it is given the cells the viewer's take.
std::optional<Output> chafa_output(const std::string& png, const Form& form,
                                   const render::RgbImage& frame) {
    std::vector<std::string> args = {"chafa", std::string("--format=") + form.name,
                                     "--colors=full"};
    if (form.form == host::PictureForm::symbols) {
        args.emplace_back("--symbols=block+space");
        const host::CellPlacement place = host::fit_picture(frame.width, frame.height, terminal);
        args.push_back("--size=" + std::to_string(place.columns) + "x" +
                       std::to_string(place.rows));
        args.emplace_back("--stretch");
    }
    args.push_back(png);
    Pty pty;
    const auto start = Clock::now();
    pid_t pid = -1;
    try {
        pid = testing_support::spawn(args, {.in = pty.slave, .out = pty.slave});
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    close(pty.slave);
    pty.slave = -1;
    Output out;
    char buffer[1 << 16];
    // Read until every end of the terminal is closed (EIO).
    for (ssize_t n; (n = read(pty.master, buffer, sizeof buffer)) > 0;) {
        out.bytes += static_cast<std::size_t>(n);
    }
    const int status = testing_support::wait_for(pid);
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (status != 0) return std::nullopt;
    return out;
}

Output velmoq_output(const render::RgbImage& frame, const Form& form) {
    const host::PicturePainter painter(true, form.form);
    const auto start = Clock::now();
    const std::string written = painter.compose(frame, terminal);
    return {written.size(), std::chrono::duration<double>(Clock::now() - start).count()};
}

// The fastest of a few runs of `run`.
template <typename Run>
auto fastest(Run run) {
    auto best = run();
    for (int i = 1; i < runs; ++i) {
        auto next = run();
        if (next && next->seconds < best->seconds) best = next;
    }
    return best;
}

// A picture with detail in every pixel: a gradient under fine noise, as a
// photograph's texture is.
void write_texture(const std::string& path) {
    tga::Image image;
    image.header.width = 800;
    image.header.height = 600;
    image.header.descriptor = tga::origin_at_top;
    image.pixel = [](int x, int y) {
        unsigned hash = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
        hash = (hash ^ hash >> 13) * 0x5bd1e995u;
        const int noise = static_cast<int>(hash >> 24 & 31) - 16;
        const auto component = [&](int value) {
            return static_cast<std::uint8_t>(std::clamp(value + noise, 0, 255));
        };
        return tga::Rgba{component(x * 255 / 799), component(y * 255 / 599),
                         component(255 - (x + y) * 255 / 1398)};
    };
    const std::vector<std::uint8_t> bytes = tga::encode(image);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main() {
    // The viewer's terminal type; each form is chosen whatever it says.
    setenv("TERM", "xterm-256color", 1);
    const testing_support::ScratchDir dir;
    std::vector<std::string> pictures;
    for (const samples::Sample& sample : samples::all_samples()) {
        if (sample.refused || sample.pixel_bytes) continue;
        const std::string path = dir.path() / std::string(sample.file_name);
        const std::vector<std::uint8_t> bytes = sample.file_bytes();
        write_file(path, std::string(bytes.begin(), bytes.end()));
        pictures.push_back(path);
    }
    pictures.push_back(dir.path() / "texture.tga");
    write_texture(pictures.back());

    ViewerPass viewer;
    for (const std::string& picture : pictures) {
        viewer.show(picture);
        const render::RgbImage frame = render::frame_image(viewer.video());
        const std::string png = picture + ".png";
        write_file(png, render::encode_png(frame));
        const std::string name = picture.substr(picture.rfind('/') + 1);
        for (const Form& form : forms) {
            const Output velmoq =
                *fastest([&] { return std::optional(velmoq_output(frame, form)); });
            const std::optional<Output> chafa =
                fastest([&] { return chafa_output(png, form, frame); });
            if (!chafa) {
                std::printf("bytes, %s, %s: %zu | no chafa command | -\n", form.name, name.c_str(),
                            velmoq.bytes);
                continue;
            }
            const double ratio = static_cast<double>(velmoq.bytes) / chafa->bytes;
            std::printf("bytes, %s, %s (%dx%d): %zu | %.3f x chafa's command (%zu) | %s\n",
                        form.name, name.c_str(), frame.width, frame.height, velmoq.bytes, ratio,
                        chafa->bytes, target(form.byte_target).c_str());
            const double time_ratio = velmoq.at_last_byte() / chafa->at_last_byte();
            std::printf(
                "last byte at 10 Mbit/s, %s, %s: %.1f ms | %.3f x chafa's command (%.1f ms) | "
                "%s\n",
                form.name, name.c_str(), velmoq.at_last_byte() * 1e3, time_ratio,
                chafa->at_last_byte() * 1e3, target(form.time_target).c_str());
        }
    }
}
