#pragma once

#include <filesystem>
#include <string>

// The folders of 100,000 pictures the menu is measured on, and the least
// work a program can do for their menu.

constexpr int folder_size = 100'000;

// 100,000 empty files of distinct 8.3 names, "p00000.tga" to "p99999.tga".
void fill_short_names(const std::filesystem::path& folder);

// 1,000 stems of 100 long names each, "picaaa 00.tga" to "picblm 99.tga":
// every one of them aliased.
void fill_stems(const std::filesystem::path& folder);

// 100,000 empty files whose names share their first 30 characters,
// "Holiday photos, summer 2024 - 00000.tga" to "... - 99999.tga".
void fill_prefixed(const std::filesystem::path& folder);

// 100,000 empty files of 40-character names as cameras, phones and people
// give them, "IMG_20240612_153012_beach_sunset_0042.tga" and the like: a
// few hundred common beginnings, then dates, times, words and numbers.
void fill_realistic(const std::filesystem::path& folder);

// The least work for the menu of `folder`: every name read and sorted, and
// the files looked at in that order until the first MAX_FILES pictures.
// Returns how many it found.
int least_listing(const std::string& folder);

// The viewer, headless, from the path `folder` typed at its prompt to its
// menu and ESC at once. Returns the nanoseconds from the start of the run
// until the menu had been shown.
long long menu_of(const std::string& folder);
