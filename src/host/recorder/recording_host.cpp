#include "host/recorder/recording_host.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "host/recorder/snapshot.h"
#include "host/render/png_writer.h"
#include "host/render/text_image.h"
#include "pc/hardware/keyboard.h"

namespace host {

void RecordingHost::present(const pc::VideoAdapter& video) {
    shown_ = true;
    inner_.present(video);
}

std::optional<int> RecordingHost::pump(pc::Keyboard& keys, const pc::VideoAdapter& video,
                                       bool wait) {
    if (wait && keys.empty() && shown_) {
        shown_ = false;
        record_(video);
    }
    return inner_.pump(keys, video, wait);
}

void RecordingHost::finished(const pc::VideoAdapter& video, int status) {
    record_(video);
    inner_.finished(video, status);
}

DirectoryRecorder::DirectoryRecorder(std::filesystem::path dir)
    : dir_(std::move(dir)), font_(render::load_console_font()) {
    std::error_code error;
    std::filesystem::create_directories(dir_, error);
    if (error || !std::filesystem::is_directory(dir_)) {
        throw std::runtime_error("cannot make the recording directory " + dir_.string());
    }
}

void DirectoryRecorder::operator()(const pc::VideoAdapter& video) {
    char name[16];
    std::snprintf(name, sizeof name, "%04u", ++count_);
    const std::filesystem::path base = dir_ / name;

    std::ofstream json(base.string() + ".json");
    json << to_json(take_snapshot(video));
    if (!json.flush()) throw std::runtime_error("cannot write " + base.string() + ".json");
    render::write_png(base.string() + ".png", render::screen_image(video, font_, true));
}

}  // namespace host
