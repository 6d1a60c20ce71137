#pragma once

#include <optional>
#include <vector>

#include "host/common/forwarding_host.h"
#include "host/common/key_queue.h"
#include "pc/hardware/types.h"

namespace host {

// Wraps another host and types `keys` for the person before any key of
// theirs, through the PC's keyboard buffer as it has room, so that the
// program sees and echoes them as typed.
class TypingHost final : public ForwardingHost {
  public:
    TypingHost(pc::Host& inner, const std::vector<WORD>& keys);

    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override;

  private:
    KeyQueue typed_;
};

}  // namespace host
