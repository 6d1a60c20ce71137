#pragma once

#include <array>
#include <span>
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

// An 8.3 name held in 16 bytes, padded with zeros: a folder of a hundred
// thousand names keeps them without a string of its own each, and compares
// and hashes them as two words.
class ShortName {
  public:
    static constexpr std::size_t capacity = 16;
    using Bytes = std::array<char, capacity>;

    ShortName() = default;
    // `text` (at most `capacity` bytes, no zero byte) as it stands.
    explicit ShortName(std::string_view text);

    std::string_view view() const;
    const Bytes& bytes() const { return bytes_; }
    friend bool operator==(const ShortName&, const ShortName&) = default;

  private:
    Bytes bytes_{};
};

// The 8.3 names of a whole directory, one for each real name, in the same
// order. `sorted_real_names` must be sorted, because the first of two names
// differing only in case keeps its own name and aliases are numbered in
// that order. Valid 8.3 names are shown upper-cased; every other name gets
// an alias BASE~N.EXT, unique in the directory.
std::vector<ShortName> short_names(std::span<const std::string_view> sorted_real_names);
// The same for names held as strings, given as strings.
std::vector<std::string> short_names(const std::vector<std::string>& sorted_real_names);

// A DOS wildcard pattern, matched against 8.3 names field by field as the
// directory search does it: '*' matches the rest of its field (base or
// extension), '?' any one character or none at the end of its field, case
// ignored. A pattern without a dot asks for names without an extension.
class Wildcard {
  public:
    explicit Wildcard(std::string_view pattern);
    bool matches(std::string_view short_name) const;

  private:
    // The pattern as the 11 characters of a directory entry.
    std::array<char, 11> fields_;
};

}  // namespace pc::dos
