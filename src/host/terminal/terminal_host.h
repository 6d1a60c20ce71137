#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "host/terminal/picture.h"
#include "pc/host.h"

namespace host {

// Shows the emulated PC in the terminal: the text screen with ncurses, a
// graphics mode with libchafa. Takes the terminal over for its lifetime and
// hands it back in its first state however the run ends.
class TerminalHost final : public pc::Host {
  public:
    // Throws std::runtime_error when the terminal cannot be taken over.
    explicit TerminalHost(PictureForm form = PictureForm::best);
    ~TerminalHost() override;

    void present(const pc::VideoAdapter& video) override;
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override;
    std::optional<int> pause(pc::Keyboard& keys, const pc::VideoAdapter& video,
                             unsigned seconds) override;
    void standard_output(std::string_view text) override;
    void finished(const pc::VideoAdapter& video, int status) override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace host
