#include "host/headless/headless_host.h"

#include "host/exit_status.h"
#include "pc/hardware/keyboard.h"

namespace host {

std::optional<int> HeadlessHost::pump(pc::Keyboard& keys, const pc::VideoAdapter&, bool wait) {
    if (!wait || !keys.empty()) return std::nullopt;
    if (script_.empty()) return exit_keys_ran_out;
    keys.push(script_.next());
    return std::nullopt;
}

std::optional<int> HeadlessHost::pause(pc::Keyboard&, const pc::VideoAdapter&, unsigned seconds) {
    seconds_ += seconds;
    return std::nullopt;
}

void HeadlessHost::standard_output(std::string_view text) {
    output_ += text;
    if (out_ != nullptr) out_->write(text);
}

}  // namespace host
