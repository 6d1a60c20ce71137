#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/common/signal_watcher.h"
#include "host/common/unique_fd.h"
#include "host/headless/key_source.h"

namespace host {

// A key script read from a file descriptor (a file, a pipe, a FIFO or
// standard input) as the program asks for keys, so that a writer can drive
// the run live. While this lives, SIGINT, SIGTERM and SIGHUP end the run:
// at once while a read waits for the writer, else at the next read or
// pause, so that no file is left half-written.
class FdKeySource final : public KeySource {
  public:
    // `name` names the script in messages ("the key script keys.txt").
    FdKeySource(UniqueFd fd, std::string name);

    ScriptRead read(std::span<char> buffer) override;
    std::optional<int> ended() override;

  private:
    UniqueFd fd_;
    std::string name_;
    SignalWatcher signals_;
    std::optional<int> ended_;
};

// The key script at `path`, or on standard input when there is none, or
// why it cannot be opened.
struct OpenedKeyScript {
    std::unique_ptr<KeySource> source;  // null when it cannot be opened
    std::string why_not;                // then: "cannot read the key script PATH: reason"
};
OpenedKeyScript open_key_script(const std::optional<std::string>& path);

}  // namespace host
