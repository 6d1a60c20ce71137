#include "pc/dos/names.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace pc::dos {

namespace {

constexpr std::size_t max_base = 8;
constexpr std::size_t max_extension = 3;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The bytes DOS allows in a short name, as a table: each of a big folder's
// names is looked at byte by byte.
constexpr std::array<bool, 256> allowed_bytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    }
    for (char c : std::string_view("!#$%&'()-@^_`{}~")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

bool allowed(char c) {
    return allowed_bytes[static_cast<unsigned char>(c)];
}

bool is_continuation(unsigned char byte) {
    return (byte & 0b1100'0000) == 0b1000'0000;
}

// `name` upper-cased, when it is a valid 8.3 name as it stands: one pass
// over it, for each of a big folder's names.
std::optional<ShortName> valid_short_name(std::string_view name) {
    if (name.size() > max_base + 1 + max_extension) {
        return std::nullopt;
    }
    ShortName::Bytes shown{};
    std::size_t base = 0, extension = 0;
    bool dotted = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '.' && !dotted) {
            dotted = true;
        } else if (!allowed(c)) {
            return std::nullopt;  // a second dot too
        } else {
            ++(dotted ? extension : base);
        }
        shown[i] = upper(c);
    }
    if (base == 0 || base > max_base || extension > max_extension || (dotted && extension == 0)) {
        return std::nullopt;
    }
    return ShortName(std::string_view(shown.data(), name.size()));
}

// Up to 16 bytes, padded with zeros; none is all zeros.
using Key = ShortName::Bytes;

struct NoValue {};

// Keys and their values in one open-addressed table, at most half full: a
// directory may hold a hundred thousand names, and a node of its own for
// each (as a standard set or map gives) costs more than the name.
template <typename Value>
class KeyTable {
  public:
    // Room for `most` keys without growing.
    explicit KeyTable(std::size_t most) { slots_.resize(room_for(most)); }

    // The value of `key`, added with a value of Value{} when it was not
    // there, and whether it was added.
    std::pair<Value*, bool> insert(const Key& key) {
        if (2 * (size_ + 1) > slots_.size()) grow();
        const Words words = words_of(key);
        Slot& slot = find(slots_, words);
        const bool added = slot.words.free();
        if (added) {
            slot.words = words;
            ++size_;
        }
        return {&slot.value, added};
    }

    bool contains(const Key& key) const { return !find(slots_, words_of(key)).words.free(); }

    // Starts fetching the slot where `key` would be looked up.
    void prefetch(const Key& key) const {
        __builtin_prefetch(&slots_[hash(words_of(key)) & (slots_.size() - 1)]);
    }

  private:
    // A key as two words, compared and hashed without a call.
    struct Words {
        std::uint64_t low = 0, high = 0;

        bool free() const { return (low | high) == 0; }
        bool operator==(const Words&) const = default;
    };

    struct Slot {
        Words words;
        [[no_unique_address]] Value value{};
    };

    static Words words_of(const Key& key) {
        Words words;
        std::memcpy(&words.low, key.data(), sizeof words.low);
        std::memcpy(&words.high, key.data() + sizeof words.low, sizeof words.high);
        return words;
    }

    static std::size_t room_for(std::size_t most) {
        std::size_t size = 16;
        while (size < 2 * most) size *= 2;
        return size;
    }

    // Every bit of the key moves the low bits the table is indexed by.
    static std::size_t hash(const Words& words) {
        std::uint64_t h = words.low ^ (words.high * 0x9E37'79B9'7F4A'7C15u);
        h = (h ^ (h >> 33)) * 0xFF51'AFD7'ED55'8CCDu;
        h = (h ^ (h >> 33)) * 0xC4CE'B9FE'1A85'EC53u;
        return static_cast<std::size_t>(h ^ (h >> 33));
    }

    // The slot of `words`, or the free one where they would go.
    template <typename Slots>  // const or not
    static auto& find(Slots& slots, const Words& words) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = hash(words) & mask;; i = (i + 1) & mask) {
            if (slots[i].words == words || slots[i].words.free()) return slots[i];
        }
    }

    void grow() {
        std::vector<Slot> larger(2 * slots_.size());
        for (const Slot& slot : slots_) {
            if (!slot.words.free()) find(larger, slot.words) = slot;
        }
        slots_ = std::move(larger);
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

// Characters appended to a fixed buffer, as many as fit.
template <std::size_t N>
struct Chars {
    std::array<char, N> chars{};
    std::size_t size = 0;

    bool full() const { return size == N; }
    void add(char c) {
        if (!full()) chars[size++] = c;
    }
    void add(std::string_view text) {
        for (char c : text) add(c);
    }
    std::string_view view() const { return {chars.data(), size}; }
};

// What an alias is built from: the base before the ~N (cut to the longest
// any alias uses) and the extension.
struct AliasStem {
    static constexpr std::size_t longest_base = max_base - 2;  // room for "~1"
    Chars<longest_base> base;
    Chars<max_extension> extension;
};

AliasStem alias_stem(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);

    AliasStem stem;
    bool after_non_ascii = false;
    for (char c : base) {
        if (stem.base.full()) {
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        // One '_' for a whole UTF-8 character, not one for each of its bytes.
        const bool continues = after_non_ascii && is_continuation(byte);
        after_non_ascii = byte >= 0x80;
        if (c == ' ' || c == '.' || continues) {
            continue;
        }
        stem.base.add(allowed(c) ? upper(c) : '_');
    }
    for (char c : extension) {
        if (stem.extension.full()) {
            break;
        }
        if (allowed(c)) {
            stem.extension.add(upper(c));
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
//
// An alias is never one handed out before, since its family's counter has
// passed every number of those (BASE~N.EXT names its family: N is what
// follows the last '~'). So only the names the directory claimed as they
// are can take an alias away, and of those only the ones with a '~'.
class AliasMaker {
  public:
    explicit AliasMaker(const KeyTable<NoValue>& claimed_with_tilde)
        : claimed_(claimed_with_tilde) {}

    ShortName alias(std::string_view real_name) {
        const AliasStem stem = alias_stem(real_name);
        const std::string_view extension = stem.extension.view();
        // The families a stem tries, a digit more each, are the same for
        // every stem of its base and extension, and a family once full stays
        // full: the stem starts at the first of them not known to be full,
        // kept under the family key of no digits.
        const Key stem_key = family_key(stem.base.view(), extension, 0);
        const unsigned open = std::max(*next_number_.insert(stem_key).first, 1u);
        unsigned first = 1;  // the lowest number of `digits` digits
        for (unsigned digits = 1; digits < open; ++digits) first *= 10;
        for (unsigned digits = open;; ++digits, first *= 10) {
            const unsigned past = first * 10;  // the lowest of one digit more
            const std::string_view prefix = stem.base.view().substr(0, family_base(digits));
            unsigned& number = *next_number_.insert(family_key(prefix, extension, digits)).first;
            number = std::max(number, first);
            for (; number < past; ++number) {
                const ShortName candidate = numbered(prefix, extension, number);
                if (!claimed_.contains(candidate.bytes())) {
                    ++number;
                    // Looked up again: the table may have grown since.
                    if (digits != open) *next_number_.insert(stem_key).first = digits;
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

    // The prefix, the extension and the digits each in a field of its own.
    static Key family_key(std::string_view prefix, std::string_view extension, unsigned digits) {
        Key key{};
        std::copy(prefix.begin(), prefix.end(), key.begin());
        std::copy(extension.begin(), extension.end(), key.begin() + AliasStem::longest_base);
        key.back() = static_cast<char>(digits);
        return key;
    }

    static ShortName numbered(std::string_view prefix, std::string_view extension,
                              unsigned number) {
        Chars<ShortName::capacity> name;
        name.add(prefix);
        name.add('~');
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        name.add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
        if (!extension.empty()) {
            name.add('.');
            name.add(extension);
        }
        return ShortName(name.view());
    }

    const KeyTable<NoValue>& claimed_;
    KeyTable<unsigned> next_number_{0};
};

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

// A name or pattern as the 11 characters of a directory entry: base and
// extension padded with spaces, '*' spread into '?' to the end of its field.
std::array<char, max_base + max_extension> fields(std::string_view name) {
    const std::size_t dot = name.find('.');
    std::array<char, max_base + max_extension> result;
    fill_field(name.substr(0, dot), result.data(), max_base);
    fill_field(dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1),
               result.data() + max_base, max_extension);
    return result;
}

}  // namespace

ShortName::ShortName(std::string_view text) {
    std::copy_n(text.begin(), std::min(text.size(), capacity), bytes_.begin());
}

std::string_view ShortName::view() const {
    const auto end = std::find(bytes_.begin(), bytes_.end(), '\0');
    return {bytes_.data(), static_cast<std::size_t>(end - bytes_.begin())};
}

bool is_short_name(std::string_view name) {
    return valid_short_name(name).has_value();
}

std::string dos_upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upper);
    return result;
}

std::vector<ShortName> short_names(std::span<const std::string_view> sorted_real_names) {
    std::vector<ShortName> result(sorted_real_names.size());
    // Every valid name claims its own first, so no alias can take it away.
    // Each is upper-cased beforehand, so that the table's slot of the name
    // some way ahead can be fetched while this one is looked up: in a big
    // folder each lookup is a slot elsewhere in a table of megabytes.
    std::vector<bool> valid(sorted_real_names.size());
    std::size_t valid_names = 0;
    for (std::size_t i = 0; i < sorted_real_names.size(); ++i) {
        if (const std::optional<ShortName> shown = valid_short_name(sorted_real_names[i])) {
            valid[i] = true;
            result[i] = *shown;
            ++valid_names;
        }
    }
    KeyTable<NoValue> claimed(valid_names);
    KeyTable<NoValue> claimed_with_tilde(0);  // those an alias BASE~N.EXT could be
    constexpr std::size_t ahead = 64;
    std::vector<std::size_t> aliased;
    aliased.reserve(sorted_real_names.size() - valid_names);
    for (std::size_t i = 0; i < sorted_real_names.size(); ++i) {
        if (i + ahead < valid.size() && valid[i + ahead]) {
            claimed.prefetch(result[i + ahead].bytes());
        }
        if (!valid[i] || !claimed.insert(result[i].bytes()).second) {
            aliased.push_back(i);
        } else if (result[i].view().find('~') != std::string_view::npos) {
            claimed_with_tilde.insert(result[i].bytes());
        }
    }
    // An alias is made of a name's beginning and its end (the extension):
    // both are fetched some names ahead, as the names lie all over memory.
    AliasMaker maker(claimed_with_tilde);
    for (std::size_t n = 0; n < aliased.size(); ++n) {
        if (n + ahead < aliased.size()) {
            const std::string_view later = sorted_real_names[aliased[n + ahead]];
            __builtin_prefetch(later.data());
            __builtin_prefetch(later.data() + later.size() - 1);
        }
        result[aliased[n]] = maker.alias(sorted_real_names[aliased[n]]);
    }
    return result;
}

std::vector<std::string> short_names(const std::vector<std::string>& sorted_real_names) {
    const std::vector<std::string_view> views(sorted_real_names.begin(), sorted_real_names.end());
    std::vector<std::string> result;
    for (const ShortName& name : short_names(views)) {
        result.emplace_back(name.view());
    }
    return result;
}

Wildcard::Wildcard(std::string_view pattern) : fields_(fields(pattern)) {}

bool Wildcard::matches(std::string_view short_name) const {
    const auto name = fields(short_name);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i] != '?' && fields_[i] != name[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace pc::dos
