#include "host/recorder/recording_host.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "host/host_failure.h"
#include "host/recorder/snapshot.h"
#include "host/render/frame_image.h"
#include "host/render/png_encoder.h"
#include "host/render/text_image.h"
#include "pc/hardware/keyboard.h"

namespace host {

void RecordingHost::present(const pc::VideoAdapter& video) {
    shown_ = true;
    ForwardingHost::present(video);
}

std::optional<int> RecordingHost::pump(pc::Keyboard& keys, const pc::VideoAdapter& video,
                                       bool wait) {
    if (wait && keys.empty() && shown_) {
        shown_ = false;
        record_(video);
    }
    return ForwardingHost::pump(keys, video, wait);
}

void RecordingHost::finished(const pc::VideoAdapter& video, int status) {
    record_(video);
    ForwardingHost::finished(video, status);
}

namespace {

[[noreturn]] void cannot_write(const std::string& path, int error) {
    throw HostFailure("cannot write " + path + ": " + std::strerror(error));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes `bytes` as the whole of the file at `path`.
void write_file(const std::string& path, const std::string& bytes) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) cannot_write(path, errno);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        cannot_write(path, errno);
    }
    // What is still buffered may fail only as the file is closed (a full disk).
    if (std::fclose(file.release()) != 0) cannot_write(path, errno);
}

// The console font, or why there is none.
const render::Font& console_font(render::ConsoleFont& font) {
    const render::Font* loaded = font.get();
    if (loaded == nullptr) throw HostFailure("cannot record the text screen: " + font.why_not());
    return *loaded;
}

}  // namespace

DirectoryRecorder::DirectoryRecorder(std::filesystem::path dir, render::ConsoleFont& font)
    : dir_(std::move(dir)), font_(console_font(font)) {
    std::error_code error;
    std::filesystem::create_directories(dir_, error);
    if (!error && !std::filesystem::is_directory(dir_, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        throw HostFailure("cannot make the recording folder " + dir_.string() + ": " +
                          error.message());
    }
}

void DirectoryRecorder::operator()(const pc::VideoAdapter& video) {
    char name[16];
    std::snprintf(name, sizeof name, "%04u", ++count_);
    const std::filesystem::path base = dir_ / name;

    write_file(base.string() + ".json", to_json(take_snapshot(video)));
    // The text screen needs only its 16 colours: at 4 bits a pixel, a sixth
    // of the bytes to compress that 24-bit pixels would be.
    write_file(base.string() + ".png",
               video.graphics()
                   ? render::encode_png(render::frame_image(video))
                   : render::encode_png(render::indexed_text_image(video, font_, true)));
}

}  // namespace host
