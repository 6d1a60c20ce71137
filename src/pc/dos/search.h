#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

// DOS's find-first/find-next: the 8.3 names a search found, and how far the
// program has come through them (the search record's position).
class DirectorySearch {
  public:
    // Starts a search for `pattern`; false when nothing matches.
    bool first(std::string_view pattern);
    // The next name found, or null when there are no more.
    const std::string* next();

  private:
    std::vector<std::string> found_;
    std::size_t next_ = 0;
};

}  // namespace pc::dos
