#include "host/windowing/title.h"

#include "host/common/visible_text.h"

namespace host {

std::string window_title(const pc::dos::FileLog& files) {
    constexpr char name[] = "VELMOQ";
    std::string shown;
    switch (files.last) {
        case pc::dos::FileLog::Last::nothing:
            return name;
        case pc::dos::FileLog::Last::opened:
            shown = files.path.substr(files.path.rfind('/') + 1);
            break;
        case pc::dos::FileLog::Last::searched:
            shown = files.path;
            break;
    }
    // A name from outside may hold control characters, or bytes that are
    // not UTF-8, which a title must be.
    return visible(shown) + " \u2014 " + name;
}

}  // namespace host
