#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos/drives.h"
#include "pc/dos/files.h"

namespace pc::dos {

// DOS's find-first/find-next: the 8.3 names a search found, and how far the
// program has come through them (the search record's position).
class DirectorySearch {
  public:
    explicit DirectorySearch(const Drives& drives) : drives_(drives) {}

    // Starts a search for `pattern`; false when nothing matches.
    bool first(std::string_view pattern);
    // The next name found, or null when there are no more.
    const std::string* next();

  private:
    const Drives& drives_;
    std::vector<FoundFile> found_;
    std::size_t next_ = 0;
};

}  // namespace pc::dos
