#include "pc/dos/listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "pc/dos/names.h"

namespace pc::dos {

namespace {

bool same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::chrono::nanoseconds since_epoch(const timespec& time) {
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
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
    while (const dirent* entry = ::readdir(dir_.get())) {
        if (entry->d_name[0] != '.') {
            real_.emplace_back(entry->d_name);
        }
    }
    std::sort(real_.begin(), real_.end());
    shown_ = short_names(real_);
}

std::optional<std::size_t> Listing::find_short(std::string_view name) const {
    const auto found = std::find(shown_.begin(), shown_.end(), dos_upper(name));
    if (found == shown_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - shown_.begin());
}

bool Listing::is_regular_file(std::size_t index) const {
    struct stat status;
    return ::fstatat(::dirfd(dir_.get()), real_[index].c_str(), &status, 0) == 0 &&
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
