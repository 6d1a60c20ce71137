#pragma once

#include <cstddef>

#include "pc/hardware/types.h"

namespace pc {

// Memory the system hands out zeroed as it is first touched, in whole huge
// pages where it has them: a picture touches all of video memory at once,
// and one fault for a huge page costs less than one for each small page.
class ZeroedMemory {
  public:
    explicit ZeroedMemory(std::size_t size);  // throws std::bad_alloc
    ~ZeroedMemory();
    ZeroedMemory(const ZeroedMemory&) = delete;
    ZeroedMemory& operator=(const ZeroedMemory&) = delete;

    BYTE* data() const { return data_; }

  private:
    BYTE* data_;
    // The length mapped, whole huge pages; the web page's allocated memory
    // has no use for it.
    [[maybe_unused]] std::size_t mapped_;
};

}  // namespace pc
