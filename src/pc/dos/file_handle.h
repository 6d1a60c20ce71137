#pragma once

#include <cstddef>

#include "pc/hardware/types.h"

namespace pc::dos {

// An open DOS file handle: reads blocks of bytes, as int 21h AH=3Fh does.
// An open file, or a test's fake.
class FileHandle {
  public:
    virtual ~FileHandle() = default;
    // Up to `size` bytes into `buffer`: the count read, 0 at the end of the
    // file, or -1 when the read failed.
    virtual long read(BYTE* buffer, std::size_t size) = 0;
};

}  // namespace pc::dos
