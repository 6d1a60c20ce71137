#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos/drives.h"
#include "pc/dos/file_handle.h"
#include "pc/dos/file_log.h"
#include "pc/dos/listing.h"
#include "pc/dos/names.h"

namespace pc::dos {

// DOS's view of the Linux file system.
//
// A DOS path may start with a drive ("D:"); without one it is on the
// current drive. It separates directories with '\' or '/'; a leading one
// starts at the drive's root, else at its current directory. Each part of
// it may be the real name or the 8.3 name DOS shows for it, in any case. An
// empty directory part means the current directory, and ".." never climbs
// above a drive's root. A drive that is not there names nothing (ENOENT).
//
// Names: a real name that is already a valid 8.3 name is shown upper-cased;
// any other (too long, spaces, several dots, a second name differing only in
// case, ...) gets a unique alias in the DOS manner, such as SUNSET~1.TGA.
// The 8.3 names of a directory come in a stable order: sorted by real name.
// They are unique among all its visible entries, files and directories alike,
// so every 8.3 name in a path names exactly one entry.

// A file a directory search found: the name DOS shows, and the host's.
struct FoundFile {
    std::string short_name;
    std::string real_name;
};

// A search for the ordinary files matching the last part of `pattern`
// (DOS wildcards '*' and '?', matched case-insensitively against base and
// extension) in the directory its other parts name. Ordinary files are
// regular files and links to them; directories, hidden files (a leading
// dot), FIFOs, sockets, devices and broken links are left out. A directory
// that does not exist or cannot be read gives no names. In the order of
// their 8.3 names' stable order, which is the order DOS lists them in.
//
// The directory's names are all read at the start, since every one of them
// counts for the aliases; but a file is looked at only when the search
// comes to it, so a search that stops early costs little in a big one.
class FileSearch {
  public:
    FileSearch(const Drives& drives, Listings& listings, std::string_view pattern);

    // The next file found, or none when there are no more.
    std::optional<FoundFile> next();

    // The host's path of the directory searched, empty when there is none,
    // and whether it could be read.
    const std::string& folder() const { return folder_; }
    bool read() const { return listing_ && listing_->error() == 0; }

  private:
    std::string folder_;
    std::shared_ptr<const Listing> listing_;  // null when there is no directory
    Wildcard wanted_{""};  // an empty pattern, matching nothing, until a directory is found
    std::size_t next_ = 0;
};

struct OpenResult {
    std::unique_ptr<FileHandle> handle;  // null when the open failed
    int error = 0;                       // errno of the failure
};

// Opens the ordinary file that `dos_path` names, read-only, positioned at
// its start. Never blocks (a FIFO is refused, not opened for reading). An
// 8.3 name is looked up in the listing `listings` keeps of its directory
// while that is current, such as the one of the search that found it. A
// file opened is noted in `log`, when there is one.
OpenResult open_file(const Drives& drives, Listings& listings, std::string_view dos_path,
                     FileLog* log = nullptr);

}  // namespace pc::dos
