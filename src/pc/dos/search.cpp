#include "pc/dos/search.h"

#include "pc/dos/files.h"

namespace pc::dos {

bool DirectorySearch::first(std::string_view pattern) {
    found_ = find_files(pattern);
    next_ = 0;
    return !found_.empty();
}

const std::string* DirectorySearch::next() {
    if (next_ >= found_.size()) return nullptr;
    return &found_[next_++];
}

}  // namespace pc::dos
