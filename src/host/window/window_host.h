#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/options.h"
#include "pc/host.h"

namespace host {

// Shows the emulated PC's monitor in an SDL2 window titled "VELMOQ".
class WindowHost final : public pc::Host {
  public:
    // Opens the window on the session's graphical display, showing the
    // screen as `scale` says; null, with the reason in `why_not`, when it
    // cannot be used.
    static std::unique_ptr<WindowHost> open(Scale scale, std::string& why_not);
    ~WindowHost() override;

    void present(const pc::VideoAdapter& video) override;
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override;
    std::optional<int> pause(pc::Keyboard& keys, const pc::VideoAdapter& video,
                             unsigned seconds) override;
    void standard_output(std::string_view text) override;
    void finished(const pc::VideoAdapter& video, int status) override;

  private:
    struct State;
    explicit WindowHost(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace host
