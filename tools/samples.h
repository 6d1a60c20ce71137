#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/tga_writer.h"

namespace samples {

// One sample file: its name, what it holds, and what the viewer should make
// of it.
struct Sample {
    std::string_view file_name;  // a lower-case DOS 8.3 name
    tga::Image image;
    // Pixel data bytes left in the file when it was cut short; none when whole.
    std::optional<std::size_t> pixel_bytes;
    bool refused = false;  // the viewer declines to show it

    std::vector<std::uint8_t> file_bytes() const;
    // Whether the file holds the pixel shown at (x, y), top-left origin.
    bool in_file(int x, int y) const;
};

// Every sample, in the order they are written.
std::vector<Sample> all_samples();

}  // namespace samples
