#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "host/headless/key_source.h"
#include "pc/hardware/types.h"

namespace host {

// A key from a key script, or, when `ended` is set, the exit status that
// ends the run instead: exit_keys_ran_out at the script's end, 128+N after
// signal N.
struct ScriptKey {
    WORD key = 0;
    std::optional<int> ended;
};

// The keys of a key script, read from its source only as they are asked
// for, through a buffer of a few KiB: a script of any length, or one that
// is still being written, takes no more memory. Each byte is a key code as
// getch returns it; a 0 byte and the scan code byte after it (which may
// come in the next read) are one extended key.
class KeyScript {
  public:
    explicit KeyScript(std::unique_ptr<KeySource> source) : source_(std::move(source)) {}
    explicit KeyScript(std::string_view bytes) : KeyScript(std::make_unique<BytesSource>(bytes)) {}

    // The next key, waiting for the source when it has not sent it yet.
    ScriptKey next();
    // Without waiting: the exit status of a run that a signal has ended.
    std::optional<int> ended() { return source_->ended(); }

  private:
    // The next byte (0..255), or -1 with `ended` set.
    int take(std::optional<int>& ended);

    std::unique_ptr<KeySource> source_;
    std::array<char, 4096> buffer_;  // read only as far as filled
    std::size_t next_ = 0;
    std::size_t end_ = 0;
};

}  // namespace host
