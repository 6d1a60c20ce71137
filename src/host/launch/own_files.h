#pragma once

#include <string>
#include <vector>

namespace host {

// Where a file of velmoq's own (a display module, the program with the
// displays) is looked for, relative to the executable's own folder (never
// the working directory or a search path): beside it, as in the build,
// then in the private library folder of an installation,
// VELMOQ_MODULE_PATH (from the CMake variable VELMOQ_MODULE_DIR).
inline constexpr const char* own_folders[] = {".", VELMOQ_MODULE_PATH};

// The paths of a file in those folders.
struct OwnFilePlaces {
    std::vector<std::string> paths;  // in the order to try them
    std::string why_not;             // when the executable's folder is not known
};

OwnFilePlaces own_file_places(const std::string& file);

}  // namespace host
