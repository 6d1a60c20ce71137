/*
 * Loads a font from disk by handing the file's bytes to parse_psf, and tries a list of paths in
 * order, gathering each failure's reason.
 */
#include "host/render/font_file.h"

#include <stdexcept>

#include "host/render/file_bytes.h"

namespace render {

namespace {

// Console fonts are a few KB; anything far bigger is not one.
constexpr std::size_t max_font_bytes = 1 << 20;

}  // namespace

Font load_font(const std::string& path) {
    // The extra byte tells a file over the limit from one of exactly 1,048,576 bytes, which still
    // passes.
    const std::vector<std::uint8_t> data = read_file_bytes(path, max_font_bytes + 1);
    if (data.size() > max_font_bytes)
        throw std::runtime_error(path + " is too big for a console font");
    try {
        return parse_psf(data);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
}

Font load_first_font(std::span<const std::string> paths) {
    std::string reasons;
    for (const std::string& path : paths) {
        try {
            return load_font(path);
        } catch (const std::runtime_error& error) {
            // Kept for the final message, and dropped if a later path loads.
            reasons += (reasons.empty() ? "" : "; ") + std::string(error.what());
        }
    }
    throw std::runtime_error("no usable 8x16 console font (" + reasons +
                             "); apt-get install console-data");
}

}  // namespace render
