#pragma once

#include <string>
#include <string_view>

namespace host {

// Text for the process's standard output held back while the terminal is
// drawn on, and written when this ends: declared before the terminal's
// session, it ends after the terminal has been handed back.
class DeferredOutput {
  public:
    DeferredOutput() = default;
    ~DeferredOutput();
    DeferredOutput(const DeferredOutput&) = delete;
    DeferredOutput& operator=(const DeferredOutput&) = delete;

    void append(std::string_view text) { text_ += text; }

  private:
    std::string text_;
};

}  // namespace host
