#pragma once

#include <cstddef>
#include <deque>
#include <string_view>

#include "pc/hardware/types.h"

namespace host {

// The keys of a key script: each byte is a key code as getch returns it;
// a 0 byte and the scan code byte after it are one extended key.
class KeyScript {
  public:
    explicit KeyScript(std::string_view bytes);

    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    WORD next();  // only when not empty

  private:
    std::deque<WORD> keys_;
};

}  // namespace host
