/*
 * Works out the full paths at which a file is looked for, one for each entry of own_folders and in
 * that order. The starting folder is read from the link /proc/self/exe, and each path is then
 * tidied as text without asking the file system. When the link cannot be read, the list stays
 * empty and why_not holds the reason.
 */
#include "host/launch/own_files.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace host {

namespace {

// The absolute `path` with its "." and ".." and doubled slashes taken out,
// by its words alone, as the places are named in messages.
std::string normal_path(std::string_view path) {
    std::vector<std::string_view> names;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (name == "..") {
            // A ".." at the root stays there: "/../a" gives "/a".
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
    }
    std::string normal;
    for (const std::string_view name : names) (normal += '/') += name;
    return normal.empty() ? "/" : normal;
}

}  // namespace

OwnFilePlaces own_file_places(const std::string& file) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    // readlink cuts a long target short without an error, so a full buffer counts as too long, and
    // errno says nothing then.
    if (length < 0 || static_cast<std::size_t>(length) == sizeof self) {
        return {{},
                std::string("cannot find the executable (/proc/self/exe): ") +
                    std::strerror(length < 0 ? errno : ENAMETOOLONG)};
    }
    const std::string_view path(self, static_cast<std::size_t>(length));
    const std::string folder_of_self(path.substr(0, path.rfind('/')));
    OwnFilePlaces places;
    for (const char* folder : own_folders) {
        places.paths.push_back(normal_path(folder_of_self + '/' + folder + '/' + file));
    }
    return places;
}

}  // namespace host
