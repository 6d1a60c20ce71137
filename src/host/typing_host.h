#pragma once

#include <optional>
#include <string_view>

#include "host/common/forwarding_host.h"
#include "host/common/key_queue.h"

namespace host {

// Wraps another host and types `text` for the person before any key of
// theirs: its characters, then RETURN, through the PC's keyboard buffer as
// it has room, so that the program sees and echoes them as typed.
class TypingHost final : public ForwardingHost {
  public:
    TypingHost(pc::Host& inner, std::string_view text);

    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override;

  private:
    KeyQueue typed_;
};

// The directory to type for a command-line operand: a directory as it is,
// a file as the directory that holds it.
std::string directory_operand(const std::string& operand);

}  // namespace host
