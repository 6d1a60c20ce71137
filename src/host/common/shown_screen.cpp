/*
 * Decides whether a screen needs showing by comparing it with a copy of the last one reported as
 * changed.
 */
#include "host/common/shown_screen.h"

#include <algorithm>
#include <cstring>

namespace host {

bool ShownScreen::changed(const pc::VideoAdapter& video, bool cursor_on) {
    const Look look{video.mode(),
                    video.width(),
                    video.height(),
                    video.bytes_per_pixel(),
                    video.cursor().column,
                    video.cursor().row,
                    video.cursor_shape().start,
                    video.cursor_shape().end,
                    cursor_on};
    const BYTE* content = video.graphics() ? video.memory() : video.text();
    // Limited to the adapter's memory, so that a frame never makes the comparison read past its
    // end.
    const std::size_t size = video.graphics() ? std::min(video.pitch_bytes() * video.height(),
                                                         pc::VideoAdapter::memory_size)
                                              : pc::VideoAdapter::text_bytes;
    // The sizes are compared before the bytes, since memcmp() reads `size` bytes from both sides.
    if (look == look_ && content_.size() == size &&
        std::memcmp(content_.data(), content, size) == 0) {
        return false;
    }
    // Stored only on a change; otherwise the copy is already equal.
    look_ = look;
    content_.assign(content, content + size);
    return true;
}

}  // namespace host
