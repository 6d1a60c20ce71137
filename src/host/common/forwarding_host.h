#pragma once

#include <optional>
#include <string_view>

#include "pc/host.h"

namespace host {

// A host that wraps another and hands it every call: the base of the hosts
// that change only some of what the host they wrap does.
class ForwardingHost : public pc::Host {
  public:
    explicit ForwardingHost(pc::Host& inner) : inner_(inner) {}

    void present(const pc::VideoAdapter& video) override { inner_.present(video); }
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override {
        return inner_.pump(keys, video, wait);
    }
    std::optional<int> pause(pc::Keyboard& keys, const pc::VideoAdapter& video,
                             unsigned seconds) override {
        return inner_.pause(keys, video, seconds);
    }
    void standard_output(std::string_view text) override { inner_.standard_output(text); }
    void finished(const pc::VideoAdapter& video, int status) override {
        inner_.finished(video, status);
    }

  private:
    pc::Host& inner_;
};

}  // namespace host
