#pragma once

#include <optional>
#include <string_view>

#include "host/common/key_queue.h"
#include "pc/host.h"

namespace host {

// Wraps another host and types `text` for the person before any key of
// theirs: its characters, then RETURN, through the PC's keyboard buffer as
// it has room, so that the program sees and echoes them as typed.
class TypingHost final : public pc::Host {
  public:
    TypingHost(pc::Host& inner, std::string_view text);

    void present(const pc::VideoAdapter& video) override { inner_.present(video); }
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override;
    std::optional<int> pause(pc::Keyboard& keys, const pc::VideoAdapter& video,
                             unsigned seconds) override {
        return inner_.pause(keys, video, seconds);
    }
    void standard_output(std::string_view text) override { inner_.standard_output(text); }
    void finished(const pc::VideoAdapter& video, int status) override {
        inner_.finished(video, status);
    }

  private:
    pc::Host& inner_;
    KeyQueue typed_;
};

// The directory to type for a command-line operand: a directory as it is,
// a file as the directory that holds it.
std::string directory_operand(const std::string& operand);

}  // namespace host
