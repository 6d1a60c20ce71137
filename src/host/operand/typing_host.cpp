#include "host/operand/typing_host.h"

namespace host {

TypingHost::TypingHost(pc::Host& inner, const std::vector<WORD>& keys) : ForwardingHost(inner) {
    for (WORD key : keys) typed_.push(key);
}

std::optional<int> TypingHost::pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) {
    if (typed_.empty()) return ForwardingHost::pump(keys, video, wait);
    // The person's own keys come after the typed ones.
    typed_.deliver(keys);
    return std::nullopt;
}

}  // namespace host
