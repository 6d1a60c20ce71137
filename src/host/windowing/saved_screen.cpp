/*
 * Finds the folder for a saved screen, makes a file name from the local time and writes the bytes
 * there as a new file. The functions share no state: a caller passes the folder and the name on to
 * write_new_file. A user-dirs.dirs that cannot be read or does not set the key is no error, as its
 * empty result falls back to Pictures; a folder or file that cannot be made ends in HostFailure.
 */
#include "host/windowing/saved_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "host/common/host_failure.h"
#include "host/common/unique_fd.h"
#include "host/common/write_all.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The value of `key` in user-dirs.dirs, as the shell would read
// `KEY="value"`: with "$HOME" at its start replaced by `home`; empty when
// the file does not set it.
std::string user_dir(const fs::path& file, const std::string& key, const std::string& home) {
    std::ifstream in(file);
    std::string found;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(key + "=\"") || !line.ends_with('"')) continue;
        // Cuts off the key, =" and the closing quote: XDG_PICTURES_DIR="/srv/shots" has 29
        // characters, so 10 are taken from position 18. The loop reads on, so the last line that
        // sets the key wins, as in a shell.
        found = line.substr(key.size() + 2, line.size() - key.size() - 3);
    }
    constexpr std::string_view home_variable = "$HOME";
    if (found.starts_with(home_variable)) found = home + found.substr(home_variable.size());
    return found;
}

}  // namespace

fs::path pictures_folder(const std::string& home, const char* config_home) {
    const fs::path config = config_home != nullptr && *config_home != '\0'
                                ? fs::path(config_home)
                                : fs::path(home) / ".config";
    const fs::path listed(user_dir(config / "user-dirs.dirs", "XDG_PICTURES_DIR", home));
    // An empty path is not absolute either, so a key not set and a relative value both end here.
    return listed.is_absolute() ? listed : fs::path(home) / "Pictures";
}

std::string saved_screen_name(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "velmoq-%Y%m%d-%H%M%S.png", &local);
    return name;
}

fs::path write_new_file(const fs::path& folder, const std::string& name, const std::string& bytes) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw HostFailure("cannot make " + folder.string() + ": " + error.message());
    const fs::path first = folder / name;
    for (int number = 1;; ++number) {
        fs::path path = first;
        if (number > 1) {
            // Built from the first name each time, so numbers do not pile up: velmoq-1.png,
            // velmoq-1-2.png, velmoq-1-3.png.
            path.replace_filename(first.stem().string() + "-" + std::to_string(number) +
                                  first.extension().string());
        }
        // O_EXCL makes the check and the creation one step, so a file another process makes in
        // between is not overwritten.
        const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd && errno == EEXIST) continue;
        if (!fd) throw HostFailure("cannot write " + path.string() + ": " + std::strerror(errno));
        if (!write_all(fd.get(), bytes)) {
            // Kept before unlink, which may change errno.
            const int why = errno;
            ::unlink(path.c_str());  // none of a picture rather than a part
            throw HostFailure("cannot write " + path.string() + ": " + std::strerror(why));
        }
        return path;
    }
}

}  // namespace host
