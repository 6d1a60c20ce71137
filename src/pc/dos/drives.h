#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pc::dos {

// DOS's drives, each a host folder as its root. C: is always there: the
// root of the host's file system, with the process's working directory as
// its current directory, and it is the current drive. Another drive is a
// mounted folder whose current directory is its root.
class Drives {
  public:
    static constexpr char system_drive = 'C';

    Drives();

    // Makes `folder` drive `letter` (A to Z, either case), in place of any
    // drive of that letter before.
    void mount(char letter, std::string folder);

    struct Drive {
        std::string root;  // the host folder its root directory is
        // Whether its current directory is the host's working directory
        // (C:), not its root.
        bool current_is_working_directory = false;
    };

    // The drive of `letter` (either case), or none when it has no drive.
    const Drive* find(char letter) const;
    char current() const { return system_drive; }

  private:
    std::array<std::optional<Drive>, 26> drives_;
};

// The drive letter a DOS path starts with (as "D:"), upper-cased, or none.
std::optional<char> drive_letter(std::string_view dos_path);

}  // namespace pc::dos
