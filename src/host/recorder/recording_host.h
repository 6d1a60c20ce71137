#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "host/render/font.h"
#include "pc/host.h"

namespace host {

// Wraps another host and hands the screen to `record` each time the
// program starts to wait for a key with none buffered, and once more when
// it ends.
class RecordingHost final : public pc::Host {
  public:
    using Record = std::function<void(const pc::VideoAdapter&)>;

    RecordingHost(pc::Host& inner, Record record) : inner_(inner), record_(std::move(record)) {}

    void present(const pc::VideoAdapter& video) override;
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override;
    std::optional<int> pause(pc::Keyboard& keys, const pc::VideoAdapter& video,
                             unsigned seconds) override {
        return inner_.pause(keys, video, seconds);
    }
    void standard_output(std::string_view text) override { inner_.standard_output(text); }
    void finished(const pc::VideoAdapter& video, int status) override;

  private:
    pc::Host& inner_;
    Record record_;
    // Set when the screen was shown, so that a wait whose first pump came
    // back without a key is not recorded twice.
    bool shown_ = false;
};

// Writes each screen it is given as DIR/NNNN.json and DIR/NNNN.png.
class DirectoryRecorder {
  public:
    // Creates `dir` when it does not exist; throws HostFailure when it
    // cannot, or when there is no console font for the text screen.
    explicit DirectoryRecorder(std::filesystem::path dir);

    // Throws HostFailure when a file cannot be written.
    void operator()(const pc::VideoAdapter& video);

  private:
    std::filesystem::path dir_;
    render::Font font_;
    unsigned count_ = 0;
};

}  // namespace host
