/*
 * Copies the next piece of a script held in memory into the caller's buffer, giving count 0 once
 * it is used up.
 */
#include "host/headless/key_source.h"

#include <algorithm>

namespace host {

ScriptRead BytesSource::read(std::span<char> buffer) {
    const std::size_t count = std::min({buffer.size(), piece_, bytes_.size() - next_});
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(next_), count, buffer.begin());
    next_ += count;
    return {count, std::nullopt};
}

}  // namespace host
