#pragma once

#include <string>
#include <string_view>

namespace host {

// The process's standard output, for what the program writes there:
// written at once, or held while the terminal it would land on is drawn
// on and written once that is over. Where it is a terminal, control
// characters in it are shown as text (see visible()); into a file or a
// pipe the program's bytes go as they are.
class StandardOutput {
  public:
    explicit StandardOutput(int fd);

    // Writes `text`, or holds it while hold() is in force; throws
    // HostFailure when it cannot be written.
    void write(std::string_view text);
    // Holds what is written from now on, until release().
    void hold() { held_ = true; }
    // Writes what was held; throws HostFailure when it cannot.
    void release();

  private:
    int fd_;
    bool terminal_;
    bool held_ = false;
    std::string pending_;
};

}  // namespace host
