#include "pc/dos/search.h"

namespace pc::dos {

bool DirectorySearch::first(std::string_view pattern) {
    found_ = find_files(drives_, pattern);
    next_ = 0;
    return !found_.empty();
}

const std::string* DirectorySearch::next() {
    if (next_ >= found_.size()) return nullptr;
    return &found_[next_++].short_name;
}

}  // namespace pc::dos
