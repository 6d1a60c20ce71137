/*
 * Keeps the display's mode, screen size and cursor, and moves the CPU's window over video memory.
 * Each bank the window reaches is marked in `mapped_`, which tells the next graphics mode set what
 * to clear; setting text mode leaves video memory and the bank alone.
 */
#include "pc/hardware/video_adapter.h"

#include <algorithm>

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

VideoAdapter::VideoAdapter() : memory_(memory_size), window_(memory_.data()) {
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
    // Makes `pitch_bytes` 0 in text mode, although the width is 640.
    bytes_per_pixel_ = 0;
    cursor_ = {};
}

bool VideoAdapter::set_vbe_mode(WORD number) {
    const VideoMode* m = find_vbe_mode(number);
    if (m == nullptr || refused_.contains(number)) return false;
    for (WORD bank = 0; bank < banks; ++bank) {
        if (mapped_[bank]) std::fill_n(memory_.data() + bank * window_size, window_size, BYTE{0});
    }
    mapped_.reset();
    mode_ = m->number;
    width_ = m->width;
    height_ = m->height;
    bytes_per_pixel_ = m->bytes_per_pixel;
    // Has to follow the reset of `mapped_`: it marks bank 0 again, so that what is drawn there
    // gets cleared next time.
    set_bank(0);
    return true;
}

bool VideoAdapter::set_bank(WORD bank) {
    if (bank >= banks) return false;
    bank_ = bank;
    mapped_.set(bank);
    // Bank 3 starts at byte 196608; bank 15, the last, ends exactly at 1 MiB.
    window_ = memory_.data() + static_cast<std::size_t>(bank) * window_size;
    return true;
}

void VideoAdapter::set_cursor(Cursor c) {
    cursor_.column = std::clamp(c.column, 0, columns - 1);
    cursor_.row = std::clamp(c.row, 0, rows - 1);
}

}  // namespace pc
