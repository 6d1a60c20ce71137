/*
 * Keeps the drives in 26 optional slots indexed by letter. Everything goes through slot(), so
 * mounting, finding and path parsing agree on case and on what counts as a letter.
 */
#include "pc/dos/drives.h"

#include <utility>

namespace pc::dos {

namespace {

// The slot of a drive letter, or none for a character that is not one.
std::optional<std::size_t> slot(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    return static_cast<std::size_t>(letter - 'A');
}

}  // namespace

Drives::Drives() {
    // Dereferencing without a test holds because system_drive is a letter: 'C' gives slot 2.
    drives_[*slot(system_drive)] = Drive{"/", true};
}

void Drives::mount(char letter, std::string folder) {
    if (const auto at = slot(letter)) drives_[*at] = Drive{std::move(folder), false};
}

const Drives::Drive* Drives::find(char letter) const {
    const auto at = slot(letter);
    if (!at || !drives_[*at]) return nullptr;
    return &*drives_[*at];
}

std::optional<char> drive_letter(std::string_view dos_path) {
    if (dos_path.size() < 2 || dos_path[1] != ':') return std::nullopt;
    const auto at = slot(dos_path[0]);
    if (!at) return std::nullopt;
    // Rebuilding the letter from its slot upper-cases it: 'd' gives 3, and 'A' + 3 is 'D'.
    return static_cast<char>('A' + *at);
}

}  // namespace pc::dos
