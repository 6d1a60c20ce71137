#pragma once

#include <filesystem>

// A fresh folder under the system's temporary directory for a fuzz pass's
// files, removed with everything in it after.
class Scratch {
  public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
