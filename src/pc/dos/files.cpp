#include "pc/dos/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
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

// An open directory, closed when it goes.
class Directory {
  public:
    explicit Directory(const std::string& path) : dir_(::opendir(path.c_str())) {}
    ~Directory() {
        if (dir_ != nullptr) {
            ::closedir(dir_);
        }
    }
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    bool is_open() const { return dir_ != nullptr; }

    // The names DOS sees, in one pass: all but the hidden ones (a leading dot).
    std::vector<std::string> visible_names() {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir_)) {
            if (entry->d_name[0] != '.') {
                names.emplace_back(entry->d_name);
            }
        }
        return names;
    }

    // A regular file, or a link to one. Asks the inode, opens nothing.
    bool is_regular_file(const std::string& name) const {
        struct stat status;
        return ::fstatat(::dirfd(dir_), name.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode);
    }

  private:
    DIR* dir_;
};

// A directory's visible entries sorted by real name, with their 8.3 names.
struct NameTable {
    std::vector<std::string> real;
    std::vector<std::string> shown;
};

NameTable name_table(Directory& directory) {
    NameTable table;
    table.real = directory.visible_names();
    std::sort(table.real.begin(), table.real.end());
    table.shown = short_names(table.real);
    return table;
}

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
Resolved resolve_part(const std::string& directory, std::string_view part) {
    struct stat status;
    if (::fstatat(AT_FDCWD, join(directory, part).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        return {std::string(part)};
    }
    Directory listing(openable(directory));
    if (!listing.is_open()) {
        return {{}, errno};
    }
    const NameTable table = name_table(listing);
    const auto found = std::find(table.shown.begin(), table.shown.end(), dos_upper(part));
    if (found == table.shown.end()) {
        return {{}, ENOENT};
    }
    return {table.real[found - table.shown.begin()]};
}

// The directory a DOS path names: a drive's folder and the real names of
// the directories below it, or the errno why there is none.
struct Place {
    std::string base;  // the drive's root, or empty for the working directory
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
        Resolved entry = resolve_part(path(), part);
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

DosPath parse(const Drives& drives, std::string_view dos_path) {
    const auto is_separator = [](char c) { return c == '\\' || c == '/'; };
    DosPath result;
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

std::vector<FoundFile> find_files(const Drives& drives, std::string_view pattern) {
    const DosPath path = parse(drives, pattern);
    std::vector<FoundFile> found;
    if (path.directory.error != 0) {
        return found;
    }
    Directory directory(openable(path.directory.path()));
    if (!directory.is_open()) {
        return found;
    }
    const NameTable table = name_table(directory);
    for (std::size_t i = 0; i < table.real.size(); ++i) {
        if (wildcard_match(path.last, table.shown[i]) && directory.is_regular_file(table.real[i])) {
            found.push_back({table.shown[i], table.real[i]});
        }
    }
    return found;
}

OpenResult open_file(const Drives& drives, std::string_view dos_path) {
    const DosPath path = parse(drives, dos_path);
    if (path.directory.error != 0) {
        return {nullptr, path.directory.error};
    }
    if (path.last.empty()) {
        return {nullptr, ENOENT};
    }
    const std::string directory = path.directory.path();
    const Resolved file = resolve_part(directory, path.last);
    if (file.error != 0) {
        return {nullptr, file.error};
    }
    // Non-blocking, so that a FIFO is opened without waiting for a writer;
    // it is then refused like any other file that is not ordinary.
    const int fd =
        ::open(join(directory, file.name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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
    return {std::move(handle), 0};
}

}  // namespace pc::dos
