#pragma once

#include <stdexcept>

namespace host {

// A host that fails at run time, as when the recorder cannot write its files
// or the display goes away, throws this with a message naming what failed;
// the run ends with exit_host_failure.
class HostFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace host
