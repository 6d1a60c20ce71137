#pragma once

#include <string>

#include "host/common/standard_output.h"
#include "host/headless/key_script.h"
#include "pc/host.h"

namespace host {

// No display: keys come from a key script, one each time the program waits
// for one, and time is virtual, so a pause passes at once.
class HeadlessHost final : public pc::Host {
  public:
    // Standard output goes to `out` as well, unless it is null.
    explicit HeadlessHost(std::unique_ptr<KeySource> script, StandardOutput* out)
        : script_(std::move(script)), out_(out) {}
    // The script given as bytes, as tests and benchmarks give it.
    explicit HeadlessHost(std::string_view script, StandardOutput* out)
        : HeadlessHost(std::make_unique<BytesSource>(script), out) {}

    void present(const pc::VideoAdapter&) override {}
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override;
    std::optional<int> pause(pc::Keyboard& keys, const pc::VideoAdapter& video,
                             unsigned seconds) override;
    void standard_output(std::string_view text) override;
    void finished(const pc::VideoAdapter&, int) override {}

    // Seconds of virtual time that pauses have taken.
    unsigned long virtual_seconds() const { return seconds_; }
    // What the program wrote to standard output.
    const std::string& output() const { return output_; }

  private:
    KeyScript script_;
    unsigned long seconds_ = 0;
    std::string output_;
    StandardOutput* out_;
};

}  // namespace host
