#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host {

// What a read of a key script gave: `count` more bytes (0 at the script's
// end), or, when `ended` is set, the exit status of a run that a signal
// ended while the read waited.
struct ScriptRead {
    std::size_t count = 0;
    std::optional<int> ended;
};

// Where a key script's bytes come from, a few at a time, as the program
// asks for keys.
class KeySource {
  public:
    virtual ~KeySource() = default;

    // The script's next bytes, at most `buffer.size()` of them, waiting for
    // them when none have come yet. Throws HostFailure, naming the script
    // and the system's reason, when it cannot be read.
    virtual ScriptRead read(std::span<char> buffer) = 0;
    // Without waiting: the exit status of a run that a signal has ended.
    virtual std::optional<int> ended() { return std::nullopt; }
};

// A key script held as bytes, read back in pieces of at most `piece` bytes
// (tests choose where the reads split it).
class BytesSource final : public KeySource {
  public:
    explicit BytesSource(std::string_view bytes, std::size_t piece = 4096)
        : bytes_(bytes), piece_(piece) {}

    ScriptRead read(std::span<char> buffer) override;

  private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t next_ = 0;
};

}  // namespace host
