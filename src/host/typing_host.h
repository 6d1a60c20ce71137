#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/forwarding_host.h"
#include "host/common/key_queue.h"
#include "pc/machine.h"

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

// What a command-line operand asks of the PC: its folder (a file's, or the
// directory itself) as drive D:, and the keys typed for the person: D:\ and
// RETURN at the prompt, and for a picture the TABs to its place in the
// menu, RETURN to pick it and a space to show it. Or, for an operand that
// is not there or that the menu would not list, why not.
struct OperandPlan {
    std::string folder;
    std::vector<WORD> keys;
    std::string why_not;  // empty when the plan is good

    // Mounts the folder on `machine`.
    void mount(pc::Machine& machine) const;
};

OperandPlan plan_operand(const std::string& operand);

}  // namespace host
