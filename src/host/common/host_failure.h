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

// Options that turn out unusable only as the run is put together, before
// the program starts and before any display opens (a recording folder that
// already holds a recording): the run ends with exit_bad_options.
class RefusedOptions : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace host
