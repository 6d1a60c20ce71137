#include "pc/dos/listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace pc::dos {

namespace {

bool same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::chrono::nanoseconds since_epoch(const timespec& time) {
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// A name read, sorted by its first 16 bytes held as two big-endian words
// (padded with zeros, which no name holds), so that most comparisons of a
// big folder's sort are of numbers beside each other rather than of names
// elsewhere in memory.
struct SortedName {
    static constexpr std::size_t prefix = 16;
    std::uint64_t first, second;
    std::size_t offset, size;  // in the block of names
};

std::uint64_t big_endian_word(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return std::endian::native == std::endian::big ? word : __builtin_bswap64(word);
}

SortedName sorted_name(std::size_t offset, std::string_view name) {
    char prefix[SortedName::prefix] = {};
    std::memcpy(prefix, name.data(), std::min(name.size(), sizeof prefix));
    return {big_endian_word(prefix), big_endian_word(prefix + 8), offset, name.size()};
}

// Whether `a` comes before `b` in byte order, as std::string compares:
// their prefixes, then what follows them in `names`.
bool before(const SortedName& a, const SortedName& b, const char* names) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second != b.second) return a.second < b.second;
    // The prefixes are the same: a name no longer than its prefix has no
    // rest, and comes first.
    const auto rest = [names](const SortedName& name) {
        constexpr std::size_t prefix = SortedName::prefix;
        return name.size <= prefix
                   ? std::string_view{}
                   : std::string_view(names + name.offset + prefix, name.size - prefix);
    };
    return rest(a) < rest(b);
}

}  // namespace

Listing::Listing(const std::string& path) : dir_(::opendir(path.c_str()), ::closedir) {
    if (!dir_) {
        error_ = errno;
        return;
    }
    // The coarse clock is the one file systems stamp their changes with.
    ::clock_gettime(CLOCK_REALTIME_COARSE, &started_);
    struct stat status;
    if (::fstat(::dirfd(dir_.get()), &status) == 0) {
        device_ = status.st_dev;
        inode_ = status.st_ino;
        modified_ = status.st_mtim;
        changed_ = status.st_ctim;
        stamped_ = true;
    }
    std::vector<SortedName> sorted;
    while (const dirent* entry = ::readdir(dir_.get())) {
        if (entry->d_name[0] != '.') {
            const std::string_view name(entry->d_name);
            sorted.push_back(sorted_name(names_.size(), name));
            names_.insert(names_.end(), name.data(), name.data() + name.size() + 1);
        }
    }
    std::sort(sorted.begin(), sorted.end(), [this](const SortedName& a, const SortedName& b) {
        return before(a, b, names_.data());
    });
    real_.reserve(sorted.size());
    for (const SortedName& name : sorted) {
        real_.emplace_back(names_.data() + name.offset, name.size);
    }
    shown_ = short_names(real_);
}

std::optional<std::size_t> Listing::find_short(std::string_view name) const {
    if (name.size() > ShortName::capacity) {
        return std::nullopt;
    }
    const auto found = std::find(shown_.begin(), shown_.end(), ShortName(dos_upper(name)));
    if (found == shown_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - shown_.begin());
}

bool Listing::is_regular_file(std::size_t index) const {
    struct stat status;
    return ::fstatat(::dirfd(dir_.get()), real_[index].data(), &status, 0) == 0 &&
           S_ISREG(status.st_mode);
}

bool Listing::is_current(const std::string& path, std::chrono::nanoseconds settle) const {
    if (!stamped_) {
        return false;
    }
    const auto settled = since_epoch(started_) - settle;
    if (since_epoch(modified_) >= settled || since_epoch(changed_) >= settled) {
        return false;
    }
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && status.st_dev == device_ &&
           status.st_ino == inode_ && same(status.st_mtim, modified_) &&
           same(status.st_ctim, changed_);
}

std::shared_ptr<const Listing> Listings::of(const std::string& path) {
    if (!last_ || path != path_ || !last_->is_current(path, settle_)) {
        if (before_reading_) before_reading_(path);
        last_ = std::make_shared<const Listing>(path);
        path_ = path;
    }
    return last_;
}

}  // namespace pc::dos
