#include "pc/dos/names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

namespace pc::dos {

namespace {

constexpr std::size_t max_base = 8;
constexpr std::size_t max_extension = 3;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool allowed(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    constexpr std::string_view punctuation = "!#$%&'()-@^_`{}~";
    return punctuation.find(c) != std::string_view::npos;
}

bool all_allowed(std::string_view text) {
    return std::all_of(text.begin(), text.end(), allowed);
}

bool is_continuation(unsigned char byte) {
    return (byte & 0b1100'0000) == 0b1000'0000;
}

// The 8.3 names taken in a directory, in one open-addressed table: a
// directory may hold a hundred thousand names, and a node of its own for
// each short name (as a standard set gives) costs more than the name.
class NameSet {
  public:
    // Room for `most` names without growing, the table at most half full.
    explicit NameSet(std::size_t most) {
        std::size_t size = 16;
        while (size < 2 * most) {
            size *= 2;
        }
        slots_.resize(size);
    }

    // Adds `name` (never empty); false when it was there already.
    bool insert(const std::string& name) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::hash<std::string>{}(name)&mask;; i = (i + 1) & mask) {
            std::string& slot = slots_[i];
            if (slot.empty()) {
                slot = name;
                return true;
            }
            if (slot == name) {
                return false;
            }
        }
    }

  private:
    std::vector<std::string> slots_;  // an empty one is free
};

// What an alias is built from: the base before the ~N (cut to the longest
// any alias uses) and the extension.
struct AliasStem {
    std::string base;
    std::string extension;
};

AliasStem alias_stem(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);

    constexpr std::size_t longest_stem = max_base - 2;  // room for "~1"
    AliasStem stem;
    bool after_non_ascii = false;
    for (char c : base) {
        if (stem.base.size() == longest_stem) {
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        // One '_' for a whole UTF-8 character, not one for each of its bytes.
        const bool continues = after_non_ascii && is_continuation(byte);
        after_non_ascii = byte >= 0x80;
        if (c == ' ' || c == '.' || continues) {
            continue;
        }
        stem.base += allowed(c) ? upper(c) : '_';
    }
    for (char c : extension) {
        if (stem.extension.size() == max_extension) {
            break;
        }
        if (allowed(c)) {
            stem.extension += upper(c);
        }
    }
    return stem;
}

// Hands out aliases that no name of the directory has yet: for each name,
// the lowest number N whose BASE~N.EXT is free. The alias of a number of d
// digits is the same for every stem whose first 7 - d characters and
// extension agree: such a family shares one counter, the lowest number of
// its digits not known to be taken, so that a directory of many long names
// alike is aliased in time linear in its size (a counter for each stem
// alone would try again every number the stem's neighbours took).
class AliasMaker {
  public:
    explicit AliasMaker(NameSet& taken) : taken_(taken) {}

    std::string alias(std::string_view real_name) {
        const AliasStem stem = alias_stem(real_name);
        unsigned first = 1;  // the lowest number of `digits` digits
        for (unsigned digits = 1;; ++digits, first *= 10) {
            const unsigned past = first * 10;  // the lowest of one digit more
            const std::string prefix = stem.base.substr(0, family_base(digits));
            unsigned& number = next_number_[family_key(prefix, stem.extension, digits)];
            number = std::max(number, first);
            for (; number < past; ++number) {
                std::string candidate = numbered(prefix, stem.extension, number);
                if (taken_.insert(candidate)) {
                    ++number;
                    return candidate;
                }
            }
        }
    }

  private:
    // How much of the base stands before a tail "~N" of N's `digits`.
    static std::size_t family_base(unsigned digits) {
        return max_base - std::min<std::size_t>(digits + 1, max_base);
    }

    static std::string family_key(const std::string& prefix, const std::string& extension,
                                  unsigned digits) {
        return prefix + '.' + extension + '.' + std::to_string(digits);
    }

    static std::string numbered(const std::string& prefix, const std::string& extension,
                                unsigned number) {
        std::string name = prefix + '~' + std::to_string(number);
        if (!extension.empty()) {
            name += '.' + extension;
        }
        return name;
    }

    NameSet& taken_;
    std::unordered_map<std::string, unsigned> next_number_;
};

// A name or pattern as the 11 characters of a directory entry: base and
// extension padded with spaces, '*' spread into '?' to the end of its field.
using Fields = std::array<char, max_base + max_extension>;

void fill_field(std::string_view text, char* field, std::size_t width) {
    std::fill_n(field, width, ' ');
    for (std::size_t i = 0; i < width && i < text.size(); ++i) {
        if (text[i] == '*') {
            std::fill(field + i, field + width, '?');
            return;
        }
        field[i] = upper(text[i]);
    }
}

Fields fields(std::string_view name) {
    const std::size_t dot = name.find('.');
    Fields result;
    fill_field(name.substr(0, dot), result.data(), max_base);
    fill_field(dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1),
               result.data() + max_base, max_extension);
    return result;
}

}  // namespace

bool is_short_name(std::string_view name) {
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > max_base || !all_allowed(base)) {
        return false;
    }
    if (dot == std::string_view::npos) {
        return true;
    }
    const std::string_view extension = name.substr(dot + 1);
    return !extension.empty() && extension.size() <= max_extension && all_allowed(extension);
}

std::string dos_upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upper);
    return result;
}

std::vector<std::string> short_names(const std::vector<std::string>& sorted_real_names) {
    std::vector<std::string> result(sorted_real_names.size());
    // Each real name takes one 8.3 name.
    NameSet taken(sorted_real_names.size());

    // Every valid name claims its own first, so no alias can take it away.
    std::vector<std::size_t> aliased;
    for (std::size_t i = 0; i < sorted_real_names.size(); ++i) {
        const std::string& name = sorted_real_names[i];
        if (is_short_name(name)) {
            std::string shown = dos_upper(name);
            if (taken.insert(shown)) {
                result[i] = std::move(shown);
                continue;
            }
        }
        aliased.push_back(i);
    }
    AliasMaker maker(taken);
    for (std::size_t i : aliased) {
        result[i] = maker.alias(sorted_real_names[i]);
    }
    return result;
}

bool wildcard_match(std::string_view pattern, std::string_view short_name) {
    const Fields wanted = fields(pattern);
    const Fields name = fields(short_name);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] != '?' && wanted[i] != name[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace pc::dos
