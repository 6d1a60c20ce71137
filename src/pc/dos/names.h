#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

// DOS 8.3 names: a base of 1 to 8 characters and an optional extension of 1
// to 3, upper-case, written BASE.EXT.

// Whether `name` as it stands is a valid 8.3 name (in either case): one dot at
// most, not leading, and only characters DOS allows in a short name.
bool is_short_name(std::string_view name);

// ASCII upper case; other bytes unchanged, whatever the locale.
std::string dos_upper(std::string_view text);

// The 8.3 names of a whole directory, one for each real name, in the same
// order. `sorted_real_names` must be sorted, because the first of two names
// differing only in case keeps its own name and aliases are numbered in
// that order. Valid 8.3 names are shown upper-cased; every other name gets
// an alias BASE~N.EXT, unique in the directory.
std::vector<std::string> short_names(const std::vector<std::string>& sorted_real_names);

// DOS wildcard match of `pattern` against an 8.3 name, field by field as the
// directory search does it: '*' matches the rest of its field (base or
// extension), '?' any one character or none at the end of its field, case
// ignored. A pattern without a dot asks for names without an extension.
bool wildcard_match(std::string_view pattern, std::string_view short_name);

}  // namespace pc::dos
