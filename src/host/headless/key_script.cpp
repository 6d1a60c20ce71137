/*
 * Decodes script bytes into keys: next() asks take() for one byte, or two for an extended key, and
 * take() refills the buffer once it is used up.
 */
#include "host/headless/key_script.h"

#include "host/common/exit_status.h"
#include "pc/hardware/keyboard.h"

namespace host {

ScriptKey KeyScript::next() {
    std::optional<int> ended;
    const int code = take(ended);
    if (code < 0) return {0, ended};
    if (code != 0) return {pc::ascii_key(static_cast<BYTE>(code)), std::nullopt};
    // A 0 at the very end has no scan code: no key.
    const int scan = take(ended);
    if (scan < 0) return {0, ended};
    return {pc::bios_key(static_cast<BYTE>(scan), 0), std::nullopt};
}

int KeyScript::take(std::optional<int>& ended) {
    if (next_ == end_) {
        const ScriptRead read = source_->read(buffer_);
        if (read.ended || read.count == 0) {
            ended = read.ended.value_or(exit_keys_ran_out);
            return -1;
        }
        next_ = 0;
        end_ = read.count;
    }
    // Unsigned, so that byte 0xFF comes out as 255 and not as the -1 that means the end.
    return static_cast<unsigned char>(buffer_[next_++]);
}

}  // namespace host
