/*
 * Fills folders with empty picture files under four naming patterns, and lists such a folder in
 * two ways. Each fill function formats its names in a local buffer and hands them to one helper
 * that makes the file. A folder has to be filled before either listing finds pictures in it. One
 * listing does the reading, sorting and checking itself; the other runs the viewer on the typed
 * path and takes its time from the screens the run recorded.
 */
#include "bench/listing_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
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

bool is_picture_name(const std::string& name) {
    // The size test keeps the pointer inside the name and turns down a bare ".tga".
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
            // The stem number is written in base 26 as three letters: 700 gives 1, 0 and 24, so
            // "picbay".
            std::snprintf(name, sizeof name, "pic%c%c%c %02d.tga", 'a' + stem / 676,
                          'a' + stem / 26 % 26, 'a' + stem % 26, i);
            touch(folder, name);
        }
    }
}

void fill_prefixed(const std::filesystem::path& folder) {
    constexpr const char prefix[] = "Holiday photos, summer 2024 - ";
    static_assert(sizeof prefix - 1 == 30);
    for (int i = 0; i < folder_size; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "%s%05d.tga", prefix, i);
        touch(folder, name);
    }
}

void fill_realistic(const std::filesystem::path& folder) {
    constexpr const char* starts[] = {"IMG",   "DSC",     "PXL",    "Screenshot", "scan",
                                      "photo", "Holiday", "family", "render",     "texture"};
    constexpr const char* words[] = {"beach",  "sunset", "garden", "portrait", "city",   "night",
                                     "forest", "party",  "river",  "snow",     "market", "harbour"};
    std::uint32_t state = 12345;  // the same names each time
    const auto next = [&state] {
        state = state * 1664525 + 1013904223;
        // The low bits of such a generator repeat after few steps, so they are dropped before
        // callers take remainders.
        return state >> 8;
    };
    for (int i = 0; i < folder_size; ++i) {
        char name[64];
        const unsigned day = next() % 3650;
        const unsigned time = next() % 86400;
        // Days of the month stop at 28, so that every date exists: day 400 becomes 20160109.
        std::snprintf(name, sizeof name, "%s_%04u%02u%02u_%02u%02u%02u_%s_%s_%06d.tga",
                      starts[next() % std::size(starts)], 2015 + day / 365, 1 + day / 31 % 12,
                      1 + day % 28, time / 3600, time / 60 % 60, time % 60,
                      words[next() % std::size(words)], words[next() % std::size(words)], i);
        // Every name 40 characters: cut before its extension, or padded.
        std::string text(name, std::strlen(name) - 4);
        // The shortest stem, as with IMG, city and snow, is exactly 36 characters; longer ones
        // lose part or all of their number.
        text.resize(36, '_');
        touch(folder, (text + ".tga").c_str());
    }
}

int least_listing(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) throw std::runtime_error("cannot open the folder");
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    int found = 0;
    for (const std::string& name : names) {
        struct stat status;
        // The name is tested first, so that only picture names cost a system call. It is looked up
        // relative to the open folder, which must therefore stay open until the loop ends.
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
    // ESC is left out of `keys`, so its size counts the path and RETURN: a path of 6 characters
    // reads screen 8.
    return run.screens.at(keys.size() + 1).count();
}
