#include "pc/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include "pc/dos/names.h"

namespace pc::dos {

namespace {

// Reads an open file descriptor, and closes it.
class DescriptorHandle : public FileHandle {
  public:
    explicit DescriptorHandle(int fd) : fd_(fd) {}
    ~DescriptorHandle() override { ::close(fd_); }
    DescriptorHandle(const DescriptorHandle&) = delete;
    DescriptorHandle& operator=(const DescriptorHandle&) = delete;

    long read(BYTE* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t count = ::read(fd_, buffer, size);
            if (count >= 0 || errno != EINTR) {
                return count;
            }
        }
    }

  private:
    int fd_;
};

// The real name of a directory entry, or the errno why there is none.
struct Resolved {
    std::string name;
    int error = 0;
};

std::string join(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

std::string openable(const std::string& directory) {
    return directory.empty() ? "." : directory;
}

// The entry of `directory` that a DOS path part names: its exact real name
// first, else the entry whose 8.3 name it is.
Resolved resolve_part(Listings& listings, const std::string& directory, std::string_view part) {
    struct stat status;
    if (::fstatat(AT_FDCWD, join(directory, part).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        return {std::string(part)};
    }
    const std::shared_ptr<const Listing> listing = listings.of(openable(directory));
    if (listing->error() != 0) {
        return {{}, listing->error()};
    }
    const std::optional<std::size_t> found = listing->find_short(part);
    if (!found) {
        return {{}, ENOENT};
    }
    return {std::string(listing->real_name(*found))};
}

// The directory a DOS path names: a drive's folder and the real names of
// the directories below it, or the errno why there is none.
struct Place {
    Listings* listings = nullptr;  // of the directories it resolves 8.3 names in
    std::string base;              // the drive's root, or empty for the working directory
    bool rooted = false;
    std::vector<std::string> parts;
    int error = 0;

    std::string path() const {
        std::string path = base;
        for (const std::string& part : parts) {
            path = join(path, part);
        }
        return path;
    }

    void enter(std::string_view part) {
        if (part.empty() || part == "." || error != 0) {
            return;  // an empty part is the current directory
        }
        if (part == "..") {
            // A drive's root has no parent; the working directory has the
            // host's.
            if (!rooted) {
                parts.emplace_back(part);
            } else if (!parts.empty()) {
                parts.pop_back();
            }
            return;
        }
        Resolved entry = resolve_part(*listings, path(), part);
        error = entry.error;
        if (error == 0) {
            parts.push_back(std::move(entry.name));
        }
    }
};

// A DOS path split at its separators: the directory it names, and its last
// part (a file name or a pattern).
struct DosPath {
    Place directory;
    std::string_view last;
};

DosPath parse(const Drives& drives, Listings& listings, std::string_view dos_path) {
    const auto is_separator = [](char c) { return c == '\\' || c == '/'; };
    DosPath result;
    result.directory.listings = &listings;
    const std::optional<char> letter = drive_letter(dos_path);
    if (letter) {
        dos_path.remove_prefix(2);
    }
    const Drives::Drive* drive = drives.find(letter.value_or(drives.current()));
    if (drive == nullptr) {
        result.directory.error = ENOENT;
    } else if (drive->current_is_working_directory &&
               (dos_path.empty() || !is_separator(dos_path.front()))) {
        result.directory.base.clear();
    } else {
        result.directory.base = drive->root;
        result.directory.rooted = true;
    }
    for (;;) {
        const auto end = std::find_if(dos_path.begin(), dos_path.end(), is_separator);
        // From a pointer and a length: the web build's C++ library has no
        // string_view from two iterators.
        const std::string_view part(dos_path.data(),
                                    static_cast<std::size_t>(end - dos_path.begin()));
        if (end == dos_path.end()) {
            result.last = part;
            return result;
        }
        dos_path.remove_prefix(part.size() + 1);
        result.directory.enter(part);
    }
}

// Refuses what is not an ordinary file, as the errno DOS would get for it.
int refusal(const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        return 0;
    }
    return S_ISDIR(status.st_mode) ? EISDIR : ENXIO;
}

}  // namespace

FileSearch::FileSearch(const Drives& drives, Listings& listings, std::string_view pattern) {
    const DosPath path = parse(drives, listings, pattern);
    if (path.directory.error == 0) {
        folder_ = openable(path.directory.path());
        listing_ = listings.of(folder_);
        wanted_ = Wildcard(path.last);
    }
}

std::optional<FoundFile> FileSearch::next() {
    for (; listing_ && next_ < listing_->size(); ++next_) {
        const std::size_t i = next_;
        if (wanted_.matches(listing_->short_name(i)) && listing_->is_regular_file(i)) {
            ++next_;
            return FoundFile{std::string(listing_->short_name(i)),
                             std::string(listing_->real_name(i))};
        }
    }
    return std::nullopt;
}

OpenResult open_file(const Drives& drives, Listings& listings, std::string_view dos_path,
                     FileLog* log) {
    const DosPath path = parse(drives, listings, dos_path);
    if (path.directory.error != 0) {
        return {nullptr, path.directory.error};
    }
    if (path.last.empty()) {
        return {nullptr, ENOENT};
    }
    const std::string directory = path.directory.path();
    const Resolved file = resolve_part(listings, directory, path.last);
    if (file.error != 0) {
        return {nullptr, file.error};
    }
    const std::string host_path = join(directory, file.name);
    listings.opening(host_path);
    // Non-blocking, so that a FIFO is opened without waiting for a writer;
    // it is then refused like any other file that is not ordinary.
    const int fd = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return {nullptr, errno};
    }
    auto handle = std::make_unique<DescriptorHandle>(fd);
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        return {nullptr, errno};
    }
    if (const int error = refusal(status); error != 0) {
        return {nullptr, error};
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return {nullptr, errno};
    }
    if (log != nullptr) *log = {FileLog::Last::opened, join(directory, file.name)};
    return {std::move(handle), 0};
}

}  // namespace pc::dos
