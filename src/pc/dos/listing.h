#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/dos/names.h"

namespace pc::dos {

// A directory's visible entries (all but those with a leading dot) as DOS
// sees them: sorted by real name, each with its 8.3 name. The directory
// stays open, so that its files can be looked at one by one, when a search
// comes to them, rather than all at the start.
class Listing {
  public:
    // Reads every name of the directory at `path` and aliases them; a
    // directory that cannot be read lists nothing, with the errno why.
    explicit Listing(const std::string& path);

    int error() const { return error_; }
    std::size_t size() const { return real_.size(); }
    // Followed by a zero byte, so that its data() is the C string of it.
    std::string_view real_name(std::size_t index) const { return real_[index]; }
    std::string_view short_name(std::size_t index) const { return shown_[index].view(); }

    // The entry whose 8.3 name `name` is, in any case.
    std::optional<std::size_t> find_short(std::string_view name) const;

    // Whether the entry is, as it stands now, a regular file or a link to
    // one. Asks its inode, opens nothing.
    bool is_regular_file(std::size_t index) const;

    // Whether `path` is still the directory listed, and no name of it can
    // have changed since: its change times are the same, and they were
    // already older than the listing by more than `settle` (a change in
    // the same tick of a file system's clock leaves its times as they
    // were, and some file systems count whole seconds).
    bool is_current(const std::string& path, std::chrono::nanoseconds settle) const;

  private:
    std::unique_ptr<DIR, int (*)(DIR*)> dir_;
    int error_ = 0;
    // Every name read, each ended by a zero byte, in one block: the names
    // of a big folder without an allocation each.
    std::vector<char> names_;
    std::vector<std::string_view> real_;  // into names_, sorted
    std::vector<ShortName> shown_;
    // The directory as it was just before its names were read.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    timespec modified_{};
    timespec changed_{};
    timespec started_{};
    bool stamped_ = false;  // whether those times are known
};

// The listing of the directory last listed, kept while it is current: a
// search that comes back to the same directory, and the opening of a file
// by the 8.3 name a search gave it, then read and alias its names once.
class Listings {
  public:
    // How long a directory must have been unchanged before its listing is
    // kept: two seconds covers file systems that count whole seconds, or
    // two of them.
    static constexpr std::chrono::nanoseconds default_settle = std::chrono::seconds(2);

    explicit Listings(std::chrono::nanoseconds settle = default_settle) : settle_(settle) {}

    // The listing of the directory at `path`: the one kept, if it is of
    // this path and still current, else a new one.
    std::shared_ptr<const Listing> of(const std::string& path);

    // Calls `hook` with the path of each directory just before its names
    // are read anew, so that a host may fill a folder on demand.
    void before_reading(std::function<void(const std::string& path)> hook) {
        before_reading_ = std::move(hook);
    }

    // Calls `hook` with the path of each file just before it is opened,
    // so that a host may fill a file listed with its size alone.
    void before_opening(std::function<void(const std::string& path)> hook) {
        before_opening_ = std::move(hook);
    }
    void opening(const std::string& path) const {
        if (before_opening_) before_opening_(path);
    }

    // Keeps the listing `other` kept, as if this had read it: a search made
    // before the machine was, of the same directory, is not made again.
    void keep_from(const Listings& other) {
        path_ = other.path_;
        last_ = other.last_;
    }

  private:
    std::chrono::nanoseconds settle_;
    std::function<void(const std::string&)> before_reading_;
    std::function<void(const std::string&)> before_opening_;
    std::string path_;
    std::shared_ptr<const Listing> last_;
};

}  // namespace pc::dos
