#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "host/common/forwarding_host.h"
#include "host/render/console_font.h"

namespace host {

// Wraps another host and hands the screen to `record` each time the
// program starts to wait for a key with none buffered, and once more when
// it ends.
class RecordingHost final : public ForwardingHost {
  public:
    using Record = std::function<void(const pc::VideoAdapter&)>;

    RecordingHost(pc::Host& inner, Record record)
        : ForwardingHost(inner), record_(std::move(record)) {}

    void present(const pc::VideoAdapter& video) override;
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override;
    void finished(const pc::VideoAdapter& video, int status) override;

  private:
    Record record_;
    // Set when the screen was shown, so that a wait whose first pump came
    // back without a key is not recorded twice.
    bool shown_ = false;
};

// Writes each screen it is given as DIR/NNNN.json and DIR/NNNN.png, each
// file under a temporary dot-name first and renamed into place, the PNG
// before the JSON: the folder only ever holds whole pairs, also when a
// write fails or the run ends meanwhile.
class DirectoryRecorder {
  public:
    // Creates `dir` when it does not exist, and draws text screens in
    // `font`, which outlives it. Throws RefusedOptions when `dir` already
    // holds a recording (whose files it never touches), HostFailure when it
    // cannot make or read the folder, or when there is no console font.
    DirectoryRecorder(std::filesystem::path dir, render::ConsoleFont& font);

    // Throws HostFailure when a file cannot be written; what it had begun
    // of that screen is removed again.
    void operator()(const pc::VideoAdapter& video);

  private:
    std::filesystem::path dir_;
    const render::Font& font_;
    unsigned count_ = 0;
};

}  // namespace host
