#pragma once

#include <string>

namespace pc::dos {

// What the program last did with the host's files, kept for the host to
// read (to say what is shown, or why nothing is); the program never sees
// it. Each directory search and each file opened replaces what was there.
struct FileLog {
    enum class Last { nothing, searched, opened };

    Last last = Last::nothing;
    // The host's path of the directory searched, or of the file opened.
    std::string path;
    // For a search: whether the directory could be read, and whether a
    // file matched.
    bool read = false;
    bool found = false;
};

}  // namespace pc::dos
