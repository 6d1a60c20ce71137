/*
 * Finds the first match right away to report success, and keeps it for the first call of next.
 */
#include "pc/dos/search.h"

namespace pc::dos {

bool DirectorySearch::first(std::string_view pattern) {
    search_.emplace(drives_, listings_, pattern);
    found_ = search_->next();
    given_ = false;
    if (log_ != nullptr) {
        *log_ = {FileLog::Last::searched, search_->folder(), search_->read(), found_.has_value()};
    }
    return found_.has_value();
}

const std::string* DirectorySearch::next() {
    if (given_ && search_) found_ = search_->next();
    given_ = true;
    // Points into found_, which a later first or next overwrites.
    return found_ ? &found_->short_name : nullptr;
}

}  // namespace pc::dos
