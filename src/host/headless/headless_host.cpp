#include "host/headless/headless_host.h"

#include "pc/hardware/keyboard.h"

namespace host {

std::optional<int> HeadlessHost::pump(pc::Keyboard& keys, const pc::VideoAdapter&, bool wait) {
    if (!wait || !keys.empty()) return std::nullopt;
    // A signal ends the run between any two keys, also while the script
    // keeps them coming.
    if (const std::optional<int> status = script_.ended()) return status;
    const ScriptKey next = script_.next();
    if (next.ended) return next.ended;
    keys.push(next.key);
    return std::nullopt;
}

std::optional<int> HeadlessHost::pause(pc::Keyboard&, const pc::VideoAdapter&, unsigned seconds) {
    seconds_ += seconds;
    return script_.ended();
}

void HeadlessHost::standard_output(std::string_view text) {
    output_ += text;
    if (out_ != nullptr) out_->write(text);
}

}  // namespace host
