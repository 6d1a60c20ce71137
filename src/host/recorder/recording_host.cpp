#include "host/recorder/recording_host.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "host/common/host_failure.h"
#include "host/recorder/snapshot.h"
#include "host/render/screen_png.h"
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

namespace fs = std::filesystem;

[[noreturn]] void cannot_write(const fs::path& path, int error) {
    throw HostFailure("cannot write " + path.string() + ": " + std::strerror(error));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes `bytes` as the whole of the file at `path`, or throws with the
// name `shown`.
void write_file(const fs::path& path, const std::string& bytes, const fs::path& shown) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) cannot_write(shown, errno);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        cannot_write(shown, errno);
    }
    // What is still buffered may fail only as the file is closed (a full disk).
    if (std::fclose(file.release()) != 0) cannot_write(shown, errno);
}

// Writes `bytes` as the file `name` in `dir` through a temporary file
// beside it, renamed into place once whole; the temporary file is removed
// when that fails. Its dot-name is no recording's.
void write_whole(const fs::path& dir, const std::string& name, const std::string& bytes) {
    const fs::path path = dir / name;
    const fs::path part = dir / ("." + name + ".part");
    try {
        write_file(part, bytes, path);
        if (std::rename(part.c_str(), path.c_str()) != 0) cannot_write(path, errno);
    } catch (const HostFailure&) {
        unlink(part.c_str());  // a file only, never a folder of that name
        throw;
    }
}

// Whether `name` is one a recording's file has: NNNN.json or NNNN.png.
bool recorded_name(const fs::path& name) {
    const std::string stem = name.stem().string();
    return (name.extension() == ".json" || name.extension() == ".png") && stem.size() >= 4 &&
           std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first file, by name, of a recording that `dir` holds.
std::optional<fs::path> held_recording(const fs::path& dir) {
    std::optional<fs::path> first;
    std::error_code error;
    for (fs::directory_iterator entry(dir, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path name = entry->path().filename();
        if (recorded_name(name) && (!first || name < *first)) first = name;
    }
    if (error) {
        throw HostFailure("cannot read the recording folder " + dir.string() + ": " +
                          error.message());
    }
    return first;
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
    if (const std::optional<fs::path> held = held_recording(dir_)) {
        throw RefusedOptions("the recording folder " + dir_.string() +
                             " already holds a recording (" + held->string() +
                             "); record into an empty or new folder");
    }
}

void DirectoryRecorder::operator()(const pc::VideoAdapter& video) {
    char name[16];
    std::snprintf(name, sizeof name, "%04u", ++count_);
    const std::string base = name;

    write_whole(dir_, base + ".png", render::screen_png(video, font_));
    try {
        write_whole(dir_, base + ".json", to_json(take_snapshot(video)));
    } catch (const HostFailure&) {
        unlink((dir_ / (base + ".png")).c_str());  // no picture without its screen
        throw;
    }
}

}  // namespace host
