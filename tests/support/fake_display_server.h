#pragma once

#include <filesystem>
#include <string>
#include <thread>

#include "host/common/unique_fd.h"

namespace testing_support {

// A socket where a display server would listen, for what asks whether one
// is there: it answers each connection's first bytes with one byte of its
// own, closes each connection at once, or takes connections and says
// nothing. Listens at `path` (a display named by its socket's path, as
// DISPLAY=path takes it, or a Wayland socket) until it ends.
class FakeDisplayServer {
  public:
    enum class Manner { answers, hangs_up, says_nothing };

    FakeDisplayServer(std::filesystem::path path, Manner manner);
    ~FakeDisplayServer();
    FakeDisplayServer(const FakeDisplayServer&) = delete;
    FakeDisplayServer& operator=(const FakeDisplayServer&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    void serve();

    std::filesystem::path path_;
    Manner manner_;
    host::UniqueFd listening_;
    host::Pipe stop_;
    std::thread thread_;
};

}  // namespace testing_support
