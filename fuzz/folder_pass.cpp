#include "fuzz/folder_pass.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fuzz/fault.h"
#include "pc/dos/drives.h"
#include "pc/dos/files.h"
#include "pc/dos/listing.h"
#include "pc/dos/names.h"
#include "pc/dos/search.h"

namespace {

namespace fs = std::filesystem;

// Bounds that keep one input's folder small: a few dozen entries and
// searches.
constexpr std::size_t most_entries = 48;
constexpr int most_searches = 16;

// The input, a byte at a time; zeros once it is used up.
class Steps {
  public:
    Steps(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return at_ >= size_; }
    unsigned byte() { return at_ < size_ ? data_[at_++] : 0; }

    // Bytes of any value: mostly a few, with the length's top bit as many
    // as the next byte says.
    std::string text() {
        const unsigned length = byte();
        std::string text;
        for (unsigned i = (length & 0x80) ? byte() : length % 16; i > 0 && !done(); --i) {
            text += static_cast<char>(byte());
        }
        return text;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

enum class Kind { file, folder, link };

// The model of a folder's entry.
struct Entry {
    std::string name;
    Kind kind = Kind::file;
    std::string content;       // a file's
    std::string target;        // a link's: a name in the same folder
    std::vector<Entry> files;  // a folder's
};

using Entries = std::vector<Entry>;

const Entry* named(const Entries& entries, std::string_view name) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry& entry) { return entry.name == name; });
    return found == entries.end() ? nullptr : &*found;
}

// The entry `name` opens, through links; null for none, or a loop.
const Entry* resolved(const Entries& entries, std::string_view name) {
    const Entry* entry = named(entries, name);
    for (std::size_t hops = 0; entry != nullptr && entry->kind == Kind::link; ++hops) {
        if (hops > entries.size()) return nullptr;
        entry = named(entries, entry->target);
    }
    return entry;
}

bool is_ordinary(const Entries& entries, std::string_view name) {
    const Entry* entry = resolved(entries, name);
    return entry != nullptr && entry->kind == Kind::file;
}

// The visible names of a folder, sorted as DOS lists them.
std::vector<std::string> visible_names(const Entries& entries) {
    std::vector<std::string> names;
    for (const Entry& entry : entries) {
        if (entry.name[0] != '.') names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A folder of the model, where it is, and the DOS path of it.
struct Place {
    fs::path path;
    std::string dos;
    Entries* entries;
};

// A file system takes no empty name, '/', 0 byte, "." or "..".
bool can_be_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// Makes `entry` in `place` and the model, unless the name is not one the
// file system takes or is there already; whether it did.
bool make(const Place& place, Entry entry) {
    if (!can_be_name(entry.name) || place.entries->size() >= most_entries) return false;
    const fs::path path = place.path / entry.name;
    bool made = false;
    switch (entry.kind) {
        case Kind::file: {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                made = ::write(fd, entry.content.data(), entry.content.size()) ==
                       static_cast<ssize_t>(entry.content.size());
                ::close(fd);
            }
            break;
        }
        case Kind::folder:
            made = ::mkdir(path.c_str(), 0755) == 0;
            break;
        case Kind::link:
            made = can_be_name(entry.target) && ::symlink(entry.target.c_str(), path.c_str()) == 0;
            break;
    }
    if (made) place.entries->push_back(std::move(entry));
    return made;
}

void remove(const Place& place, std::size_t index) {
    std::error_code error;
    fs::remove_all(place.path / (*place.entries)[index].name, error);
    if (error) fault("cannot remove " + (*place.entries)[index].name);
    place.entries->erase(place.entries->begin() + static_cast<std::ptrdiff_t>(index));
}

class Folder {
  public:
    Folder(const fs::path& root, Steps& steps) : root_(root), steps_(steps) {
        drives_.mount('D', root.string());
    }

    void run() {
        const Place top{root_, "D:\\", &top_};
        for (int searches = 0; !steps_.done() && searches < most_searches;) {
            switch (steps_.byte() % 6) {
                case 0:
                    make(top, file(steps_.text()));
                    break;
                case 1:
                    make_folder(top);
                    break;
                case 2:
                    make(top, link(top));
                    break;
                case 3:
                    make_twin(top);
                    break;
                case 4:
                    if (!top_.empty()) remove(top, steps_.byte() % top_.size());
                    break;
                case 5:
                    search(place_to_search(top));
                    ++searches;
                    break;
            }
        }
    }

  private:
    Entry file(std::string name) {
        return {std::move(name), Kind::file, "file " + std::to_string(serial_++), {}, {}};
    }

    Entry link(const Place& place) {
        std::string name = steps_.text();
        const unsigned choice = steps_.byte();
        // To an entry there, or to a name that may come later.
        std::string target = place.entries->empty() || choice % 4 == 0
                                 ? steps_.text()
                                 : (*place.entries)[choice % place.entries->size()].name;
        return {std::move(name), Kind::link, {}, std::move(target), {}};
    }

    void make_folder(const Place& place) {
        const bool made_it = make(place, {steps_.text(), Kind::folder, {}, {}, {}});
        const unsigned files = steps_.byte() % 4;
        if (!made_it) return;
        Entry& made = place.entries->back();
        const Place inside{place.path / made.name, {}, &made.files};
        for (unsigned i = 0; i < files; ++i) make(inside, file(steps_.text()));
    }

    // A name of the folder again, its letters' case changed as a byte says.
    void make_twin(const Place& place) {
        if (place.entries->empty()) return;
        std::string name = (*place.entries)[steps_.byte() % place.entries->size()].name;
        const unsigned flips = steps_.byte() | 1;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char c = name[i];
            if (((flips >> (i % 8)) & 1) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                name[i] = static_cast<char>(c ^ 0x20);
            }
        }
        make(place, file(std::move(name)));
    }

    // The top folder, or one of its subfolders by its 8.3 or its real name.
    Place place_to_search(const Place& top) {
        const unsigned choice = steps_.byte();
        std::vector<std::size_t> folders;
        for (std::size_t i = 0; i < top_.size(); ++i) {
            if (top_[i].kind == Kind::folder && top_[i].name[0] != '.') folders.push_back(i);
        }
        if (choice % 2 == 0 || folders.empty()) return top;
        Entry& folder = top_[folders[(choice / 4) % folders.size()]];
        std::string part = folder.name;
        if (choice & 2 || part.find('\\') != std::string::npos) {
            const std::vector<std::string> names = visible_names(top_);
            const auto at = std::lower_bound(names.begin(), names.end(), folder.name);
            part = pc::dos::short_names(names)[static_cast<std::size_t>(at - names.begin())];
        }
        return {top.path / folder.name, top.dos + part + "\\", &folder.files};
    }

    // Changes the folder between one find-next and the next, as the next
    // byte says: an entry removed, a file added, an entry made an empty
    // folder, a link added, or nothing. Whether it did.
    bool change(const Place& place) {
        Entries& entries = *place.entries;
        switch (steps_.byte() % 8) {
            case 4:
                if (entries.empty()) return false;
                remove(place, steps_.byte() % entries.size());
                return true;
            case 5:
                return make(place, file(steps_.text()));
            case 6: {
                if (entries.empty()) return false;
                const std::size_t index = steps_.byte() % entries.size();
                std::string name = entries[index].name;
                remove(place, index);
                make(place, {std::move(name), Kind::folder, {}, {}, {}});
                return true;
            }
            case 7:
                return make(place, link(place));
            default:
                return false;
        }
    }

    // A search of `place`, checked against the model as it goes.
    void search(const Place& place) {
        std::string pattern = steps_.text();
        std::replace(pattern.begin(), pattern.end(), '\\', '.');
        std::replace(pattern.begin(), pattern.end(), '/', '*');
        const std::string dos_pattern = place.dos + pattern;
        const pc::dos::Wildcard wanted(pattern);
        const bool changing = steps_.byte() & 1;  // between one find-next and the next
        // The folder at find-first, as the search lists it.
        const std::vector<std::string> names = visible_names(*place.entries);
        const std::vector<std::string> shown = pc::dos::short_names(names);

        pc::dos::FileSearch search(drives_, listings_, dos_pattern);
        std::vector<pc::dos::FoundFile> found;
        bool changed = false;
        for (std::size_t from = 0;;) {
            const std::optional<pc::dos::FoundFile> next = search.next();
            std::size_t at = names.size();
            if (next) {
                const auto name = std::lower_bound(names.begin(), names.end(), next->real_name);
                at = static_cast<std::size_t>(name - names.begin());
                if (at == names.size() || *name != next->real_name || at < from) {
                    fault("found " + next->real_name + " out of order or not listed");
                }
                if (next->short_name != shown[at]) {
                    fault(next->real_name + " found as " + next->short_name + ", listed as " +
                          shown[at]);
                }
                if (!wanted.matches(next->short_name) ||
                    !is_ordinary(*place.entries, next->real_name)) {
                    fault("found " + next->real_name + ", not an ordinary file matching");
                }
            }
            for (std::size_t i = from; i < at; ++i) {
                if (wanted.matches(shown[i]) && is_ordinary(*place.entries, names[i])) {
                    fault("the search passed " + names[i] + " by");
                }
            }
            if (!next) break;
            found.push_back(*next);
            from = at + 1;
            changed = (changing && change(place)) || changed;
        }
        if (!changed) check_unchanged(place, dos_pattern, found);
    }

    // The same search again, and DOS's find-first/find-next, find the same
    // names in the same order; and each opens the file found.
    void check_unchanged(const Place& place, const std::string& dos_pattern,
                         const std::vector<pc::dos::FoundFile>& found) {
        pc::dos::FileSearch again(drives_, listings_, dos_pattern);
        // After a find-first that finds nothing, find-next finds nothing too.
        pc::dos::DirectorySearch dos(drives_, listings_);
        dos.first(dos_pattern);
        for (const pc::dos::FoundFile& file : found) {
            const std::optional<pc::dos::FoundFile> same = again.next();
            const std::string* name = dos.next();
            if (!same || same->short_name != file.short_name || same->real_name != file.real_name) {
                fault("a search again does not find " + file.short_name + " in its place");
            }
            if (name == nullptr || *name != file.short_name) {
                fault("find-next does not find " + file.short_name + " in its place");
            }
            check_opens(place, file);
        }
        if (again.next() || dos.next() != nullptr) {
            fault("a search again finds more");
        }
    }

    void check_opens(const Place& place, const pc::dos::FoundFile& file) {
        const pc::dos::OpenResult opened =
            pc::dos::open_file(drives_, listings_, place.dos + file.short_name);
        if (!opened.handle) fault(file.short_name + " does not open");
        std::string content(512, '\0');
        const long count =
            opened.handle->read(reinterpret_cast<BYTE*>(content.data()), content.size());
        content.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
        if (content != resolved(*place.entries, file.real_name)->content) {
            fault(file.short_name + " opens another file than " + file.real_name);
        }
    }

    fs::path root_;
    Steps& steps_;
    Entries top_;
    std::size_t serial_ = 0;
    pc::dos::Drives drives_;
    pc::dos::Listings listings_;
};

}  // namespace

void FolderPass::run(const std::uint8_t* data, std::size_t size) {
    const fs::path root = scratch_.path() / "d";
    std::error_code error;
    fs::remove_all(root, error);
    if (error || !fs::create_directory(root, error)) fault("cannot make the folder");
    Steps steps(data, size);
    Folder(root, steps).run();
    fs::remove_all(root, error);
}
