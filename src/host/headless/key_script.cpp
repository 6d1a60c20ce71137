#include "host/headless/key_script.h"

#include "pc/hardware/keyboard.h"

namespace host {

KeyScript::KeyScript(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const BYTE code = static_cast<BYTE>(bytes[i]);
        if (code != 0) {
            keys_.push_back(pc::ascii_key(code));
        } else if (i + 1 < bytes.size()) {
            keys_.push_back(pc::bios_key(static_cast<BYTE>(bytes[++i]), 0));
        }
        // A 0 at the very end has no scan code: no key.
    }
}

WORD KeyScript::next() {
    WORD key = keys_.front();
    keys_.pop_front();
    return key;
}

}  // namespace host
