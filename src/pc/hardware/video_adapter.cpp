#include "pc/hardware/video_adapter.h"

#include <algorithm>
#include <new>

namespace pc {

namespace {

constexpr VideoMode vbe_modes[] = {
    {0x100, 640, 400, 1}, {0x101, 640, 480, 1}, {0x103, 800, 600, 1},
    {0x110, 640, 480, 2}, {0x113, 800, 600, 2},
};

}  // namespace

const VideoMode* find_vbe_mode(WORD number) {
    for (const VideoMode& m : vbe_modes) {
        if (m.number == number) return &m;
    }
    return nullptr;
}

VideoAdapter::VideoAdapter()
    : memory_(static_cast<BYTE*>(std::calloc(memory_size, 1))), window_(memory_.get()) {
    if (!memory_) throw std::bad_alloc();
    set_text_mode();
}

void VideoAdapter::set_text_mode() {
    for (std::size_t i = 0; i < text_.size(); i += 2) {
        text_[i] = ' ';
        text_[i + 1] = blank_attribute;
    }
    mode_ = text_mode;
    width_ = columns * cell_width;
    height_ = rows * cell_height;
    bytes_per_pixel_ = 0;
    cursor_ = {};
}

bool VideoAdapter::set_vbe_mode(WORD number) {
    const VideoMode* m = find_vbe_mode(number);
    if (m == nullptr || refused_.contains(number)) return false;
    std::fill_n(memory_.get(), memory_size, BYTE{0});
    mode_ = m->number;
    width_ = m->width;
    height_ = m->height;
    bytes_per_pixel_ = m->bytes_per_pixel;
    set_bank(0);
    return true;
}

bool VideoAdapter::set_bank(WORD bank) {
    if (bank >= banks) return false;
    bank_ = bank;
    window_ = memory_.get() + static_cast<std::size_t>(bank) * window_size;
    return true;
}

void VideoAdapter::set_cursor(Cursor c) {
    cursor_.column = std::clamp(c.column, 0, columns - 1);
    cursor_.row = std::clamp(c.row, 0, rows - 1);
}

}  // namespace pc
