#include "host/recorder/recording_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "host/common/host_failure.h"
#include "host/common/write_all.h"
#include "host/recorder/screen_png.h"
#include "host/recorder/snapshot.h"
#include "pc/hardware/keyboard.h"

namespace host {

void RecordingHost::present(const pc::VideoAdapter& video) {
    shown_ = true;
    ForwardingHost::present(video);
}

std::optional<int> RecordingHost::pump(pc::Keyboard& keys, const pc::VideoAdapter& video,
                                       bool wait) {
    if (wait && keys.empty() && shown_) {
        shown_ = false;
        record_(video);
    }
    return ForwardingHost::pump(keys, video, wait);
}

void RecordingHost::finished(const pc::VideoAdapter& video, int status) {
    record_(video);
    ForwardingHost::finished(video, status);
}

namespace {

#ifdef __EMSCRIPTEN__
// The page's file system is the page's alone, shared with no other run, and
// knows neither locks nor a rename that keeps what is there.
bool lock_folder(int) {
    return true;
}
bool rename_unless_taken(int folder, const char* from, const char* to) {
    return renameat(folder, from, folder, to) == 0;
}
#else
// Locks the folder open as `folder` for as long as it is open; false when
// that fails (EWOULDBLOCK: another run holds it).
bool lock_folder(int folder) {
    return flock(folder, LOCK_EX | LOCK_NB) == 0;
}
// Gives the file `from` of `folder` the name `to` there, unless that is
// taken.
bool rename_unless_taken(int folder, const char* from, const char* to) {
    return renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0;
}
#endif

// Whether `text` is four or more decimal digits.
bool number(std::string_view text) {
    return text.size() >= 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `name` is one the recorder gives a file: NNNN.json or NNNN.png,
// or a draft of one, .NNNN.json.* or .NNNN.png.* (one a killed run left).
bool recorded_name(std::string_view name) {
    if (name.starts_with('.')) {
        name.remove_prefix(1);
        const std::size_t draft = name.find('.', name.find('.') + 1);
        if (draft == std::string_view::npos) return false;
        name = name.substr(0, draft);
    }
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot);
    return number(name.substr(0, dot)) && (extension == ".json" || extension == ".png");
}

// The first name, in byte order, of a recording's file that the folder
// open as `folder` holds; throws `unreadable` with the reason when it
// cannot be read.
std::optional<std::string> held_recording(int folder, const std::string& unreadable) {
    // A description of its own, which closedir closes.
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const dir = listed < 0 ? nullptr : fdopendir(listed);
    if (dir == nullptr) {
        const int error = errno;
        if (listed >= 0) close(listed);
        throw HostFailure(unreadable + std::strerror(error));
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closing(dir, closedir);
    std::optional<std::string> first;
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (recorded_name(name) && (!first || name < *first)) first = name;
    }
    if (errno != 0) throw HostFailure(unreadable + std::strerror(errno));
    return first;
}

// Makes the folder `path` and the folders it lies in where they are
// missing, as mkdir -p does: 0, or the reason (ENOTDIR where one of them
// is not a folder).
int make_folders(const std::string& path) {
    if (path.empty()) return EINVAL;
    struct stat status;
    if (stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    const std::size_t name = path.find_last_of('/', path.find_last_not_of('/'));
    const std::size_t parent_end =
        name == std::string::npos ? name : path.find_last_not_of('/', name);
    if (parent_end != std::string::npos) {
        if (const int error = make_folders(path.substr(0, parent_end + 1))) return error;
    }
    if (mkdir(path.c_str(), 0777) == 0) return 0;
    const int reason = errno;
    // Taken, by a folder ("x/.."), by another run meanwhile or by a link.
    return reason == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? 0
                                                                                           : reason;
}

// The folder at `dir`, made when it is not there, open for the run: never
// through a link as its last part.
UniqueFd open_folder(const std::string& dir) {
    const std::string named = "the recording folder " + dir;
    if (const int error = make_folders(dir); error != 0 && error != EEXIST) {
        throw HostFailure("cannot make " + named + ": " + std::strerror(error));
    }
    UniqueFd folder(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) {
        const int reason = errno;
        struct stat status;
        if (lstat(dir.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
            throw RefusedOptions(named + " is a symbolic link, which the recorder does not follow");
        }
        throw HostFailure("cannot open " + named + ": " + std::strerror(reason));
    }
    // Held until the run ends, with the descriptor.
    if (!lock_folder(folder.get())) {
        if (errno == EWOULDBLOCK) {
            throw RefusedOptions("another run is recording into " + named);
        }
        throw HostFailure("cannot lock " + named + ": " + std::strerror(errno));
    }
    if (const std::optional<std::string> held =
            held_recording(folder.get(), "cannot read " + named + ": ")) {
        throw RefusedOptions(named + " already holds a recording (" + *held +
                             "); record into an empty or new folder");
    }
    return folder;
}

// Whether unnamed files can be made in the folder open as `folder`, and
// named through /proc/self/fd (which takes no privilege, unlike AT_EMPTY_PATH).
bool takes_unnamed_files(int folder) {
    const UniqueFd probe(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
    return probe && access("/proc/self/fd", X_OK) == 0;
}

// Twelve letters and digits no one can guess, for a draft's name.
std::string unguessable() {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[12];
    const UniqueFd random(open("/dev/urandom", O_RDONLY | O_CLOEXEC));
    if (!random || read(random.get(), bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) {
        throw HostFailure(std::string("cannot name a draft: ") + std::strerror(errno));
    }
    std::string text;
    for (unsigned char byte : bytes) text += alphabet[byte % (sizeof alphabet - 1)];
    return text;
}

// The console font, or why there is none.
const render::Font& console_font(render::ConsoleFont& font) {
    const render::Font* loaded = font.get();
    if (loaded == nullptr) throw HostFailure("cannot record the text screen: " + font.why_not());
    return *loaded;
}

}  // namespace

DirectoryRecorder::DirectoryRecorder(std::string dir, render::ConsoleFont& font, Drafts drafts)
    : dir_(std::move(dir)),
      folder_(open_folder(dir_)),
      font_(console_font(font)),
      unnamed_(drafts == Drafts::unnamed_where_possible && takes_unnamed_files(folder_.get())) {
    // Each screen's images and buffers are as large as the last one's: the
    // memory freed after one is kept for the next, not handed back to the
    // system to be faulted in and zeroed again (as the allocator does with
    // blocks of over 128 KiB until one of them is freed).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

void DirectoryRecorder::cannot_write(const std::string& name, int error) const {
    const std::string path = dir_.empty() || dir_.ends_with('/') ? dir_ + name : dir_ + '/' + name;
    throw HostFailure("cannot write " + path + ": " + std::strerror(error));
}

ino_t DirectoryRecorder::write_new(const std::string& name, const std::string& bytes) {
    const int folder = folder_.get();
    std::string draft;  // its name while it is written, when it has one
    UniqueFd file;
    if (unnamed_) {
        file.reset(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
    } else {
        draft = "." + name + "." + unguessable();
        file.reset(openat(folder, draft.c_str(),
                          O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0644));
    }
    if (!file) cannot_write(name, errno);
    struct stat status;
    if (!write_all(file.get(), bytes) || fstat(file.get(), &status) != 0) {
        const int error = errno;
        if (!draft.empty()) unlinkat(folder, draft.c_str(), 0);
        cannot_write(name, error);
    }
    // Neither takes a name that is taken, whatever it is.
    const bool named =
        unnamed_ ? linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(file.get())).c_str(), folder,
                          name.c_str(), AT_SYMLINK_FOLLOW) == 0
                 : rename_unless_taken(folder, draft.c_str(), name.c_str());
    if (!named) {
        const int error = errno;
        if (!draft.empty()) unlinkat(folder, draft.c_str(), 0);
        cannot_write(name, error);
    }
    return status.st_ino;
}

void DirectoryRecorder::operator()(const pc::VideoAdapter& video) {
    char number[16];
    std::snprintf(number, sizeof number, "%04u", ++count_);
    const std::string png = std::string(number) + ".png";

    const ino_t picture = write_new(png, screen_png(video, font_));
    try {
        write_new(std::string(number) + ".json", to_json(take_snapshot(video)));
    } catch (const HostFailure&) {
        // No picture without its screen, but only while the name is still
        // the file written.
        struct stat status;
        if (fstatat(folder_.get(), png.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            status.st_ino == picture) {
            unlinkat(folder_.get(), png.c_str(), 0);
        }
        throw;
    }
}

}  // namespace host
