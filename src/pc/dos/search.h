#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pc/dos/drives.h"
#include "pc/dos/files.h"
#include "pc/dos/listing.h"

namespace pc::dos {

// DOS's find-first/find-next: a search the program takes one name at a
// time (the search record's position), each file looked at only when the
// program asks for it.
class DirectorySearch {
  public:
    // Each search started is noted in `log`, when there is one.
    DirectorySearch(const Drives& drives, Listings& listings, FileLog* log = nullptr)
        : drives_(drives), listings_(listings), log_(log) {}

    // Starts a search for `pattern`; false when nothing matches.
    bool first(std::string_view pattern);
    // The next name found, or null when there are no more.
    const std::string* next();

  private:
    const Drives& drives_;
    Listings& listings_;
    FileLog* log_;
    std::optional<FileSearch> search_;
    std::optional<FoundFile> found_;
    bool given_ = false;  // whether `next` has given `found_` already
};

}  // namespace pc::dos
