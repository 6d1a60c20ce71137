/*
 * Fills the folders the menu is timed on, and gives two ways to handle them: a bare read, sort and
 * look at the files, and a headless run of the viewer.
 */
#include "bench/listing_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "bench/whole_runs.h"
#include "program/find_fil.h"

namespace {

constexpr int stems = 1'000;
constexpr int names_per_stem = folder_size / stems;

// An empty file: the menu reads none of them.
void touch(const std::filesystem::path& folder, const char* name) {
    const int fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot make a file");
    ::close(fd);
}

// The length test keeps the pointer four characters from the end inside the name, and refuses a
// bare ".tga".
bool is_picture_name(const std::string& name) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".tga") == 0;
}

}  // namespace

void fill_short_names(const std::filesystem::path& folder) {
    for (int i = 0; i < folder_size; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%05d.tga", i);
        touch(folder, name);
    }
}

void fill_stems(const std::filesystem::path& folder) {
    for (int stem = 0; stem < stems; ++stem) {
        for (int i = 0; i < names_per_stem; ++i) {
            char name[32];
            // The stem number is written as three base-26 digits: 999 gives 999 / 676 = 1, 38 % 26
            // = 12 and 999 % 26 = 11, so "picbml".
            std::snprintf(name, sizeof name, "pic%c%c%c %02d.tga", 'a' + stem / 676,
                          'a' + stem / 26 % 26, 'a' + stem % 26, i);
            touch(folder, name);
        }
    }
}

int least_listing(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) throw std::runtime_error("cannot open the folder");
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        // Copied, since the next readdir may overwrite the entry.
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    int found = 0;
    for (const std::string& name : names) {
        struct stat status;
        // The order of the tests matters: other names cost no fstatat, and only regular files
        // raise the count. The names are relative to dir, which therefore stays open until the
        // loop ends.
        if (is_picture_name(name) && fstatat(dirfd(dir), name.c_str(), &status, 0) == 0 &&
            S_ISREG(status.st_mode) && ++found == MAX_FILES) {
            break;
        }
    }
    closedir(dir);
    return found;
}

long long menu_of(const std::string& folder) {
    const std::string keys = folder + "\r";
    const TimedRun run = timed_run(keys + "\x1b");
    return run.screens.at(keys.size() + 1).count();
}
