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

// The most room reserved for a directory's names before they are read.
constexpr off_t max_reserved = off_t{64} << 20;

bool same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::chrono::nanoseconds since_epoch(const timespec& time) {
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// A name read, sorted by 16 bytes of it held as two big-endian words
// (padded with zeros, which no name holds), so that most comparisons of a
// big folder's sort are of numbers beside each other rather than of names
// elsewhere in memory. The 16 bytes are those after what every name of the
// folder begins with, which decides nothing: a folder of names alike
// (a camera's, a series') then sorts by where they differ.
struct SortedName {
    static constexpr std::size_t key = 16;
    std::uint64_t first, second;
    std::size_t offset, size;  // in the block of names
};

std::uint64_t big_endian_word(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return std::endian::native == std::endian::big ? word : __builtin_bswap64(word);
}

// Sets the key of `name`, its bytes from `shared` on.
void set_key(SortedName& name, const char* names, std::size_t shared) {
    char key[SortedName::key] = {};
    std::memcpy(key, names + name.offset + shared, std::min(name.size - shared, sizeof key));
    name.first = big_endian_word(key);
    name.second = big_endian_word(key + 8);
}

// Whether `a` comes before `b` in byte order, as std::string compares,
// both beginning with the same `shared` bytes: their keys, then what
// follows them in `names`.
bool before(const SortedName& a, const SortedName& b, const char* names, std::size_t shared) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second != b.second) return a.second < b.second;
    // The keys are the same: a name that ends within its key has no rest,
    // and comes first.
    const std::size_t past = shared + SortedName::key;
    const auto rest = [names, past](const SortedName& name) {
        return name.size <= past ? std::string_view{}
                                 : std::string_view(names + name.offset + past, name.size - past);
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
    // A directory's size is about that of its entries, each a name and at
    // least a dozen bytes more on the usual file systems: room reserved
    // for that many, untouched until read into, saves copying a big
    // folder's names as they grow. It is reserved at the first name, so
    // that a folder of none takes none.
    const auto entries_size =
        static_cast<std::size_t>(stamped_ ? std::clamp<off_t>(status.st_size, 0, max_reserved) : 0);
    std::size_t shared = 0;  // how many bytes every name begins with
    while (const dirent* entry = ::readdir(dir_.get())) {
        if (entry->d_name[0] != '.') {
            const std::string_view name(entry->d_name);
            if (sorted.empty()) {
                names_.reserve(entries_size);
                sorted.reserve(entries_size / 12);
                shared = name.size();
            } else {
                const char* first = names_.data();
                shared = static_cast<std::size_t>(
                    std::mismatch(first, first + shared, name.begin(), name.end()).first - first);
            }
            sorted.push_back({0, 0, names_.size(), name.size()});
            names_.insert(names_.end(), name.data(), name.data() + name.size() + 1);
        }
    }
    for (SortedName& name : sorted) set_key(name, names_.data(), shared);
    std::sort(sorted.begin(), sorted.end(),
              [this, shared](const SortedName& a, const SortedName& b) {
                  return before(a, b, names_.data(), shared);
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
