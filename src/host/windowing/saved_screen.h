#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace host {

// The person's pictures folder: XDG_PICTURES_DIR as user-dirs.dirs in
// `config_home` (XDG_CONFIG_HOME; `home`/.config when null or empty) says
// it, "$HOME/..." or absolute; else `home`/Pictures.
std::filesystem::path pictures_folder(const std::string& home, const char* config_home);

// The name a screen saved at local time `when` gets first:
// velmoq-YYYYMMDD-HHMMSS.png.
std::string saved_screen_name(std::time_t when);

// Writes `bytes` as a new file in `folder`, made when missing, named
// `name`, or where that is taken `name` with -2, -3, ... before its
// extension: no file is ever replaced. Returns the file's path; throws
// HostFailure, naming what failed, when it cannot.
std::filesystem::path write_new_file(const std::filesystem::path& folder, const std::string& name,
                                     const std::string& bytes);

}  // namespace host
