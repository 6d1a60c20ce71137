#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <set>

#include "pc/hardware/types.h"
#include "pc/hardware/zeroed_memory.h"

namespace pc {

// One SuperVGA mode the adapter offers through its VBE.
struct VideoMode {
    WORD number;
    int width;
    int height;
    int bytes_per_pixel;
};

// The display adapter: colour text mode 03h (80x25 cells of character and
// attribute at B800h, the BIOS cursor) and the VBE graphics modes, with 1 MiB
// of video memory seen by the CPU through window A, 64 KB at A000h, moved in
// 64 KB units. Every write the CPU can make lands inside video memory.
class VideoAdapter {
  public:
    static constexpr WORD text_mode = 0x03;
    static constexpr int columns = 80;
    static constexpr int rows = 25;
    static constexpr int cell_width = 8;    // a glyph's dots: the text screen
    static constexpr int cell_height = 16;  // counts as 640x400 pixels
    static constexpr std::size_t text_bytes = columns * rows * 2;
    static constexpr std::size_t memory_size = 1 << 20;
    static constexpr std::size_t window_size = 1 << 16;
    static constexpr WORD banks = memory_size / window_size;
    static constexpr BYTE blank_attribute = 0x07;

    struct Cursor {
        int column = 0;  // 0-based
        int row = 0;
    };
    struct CursorShape {
        BYTE start = 0x06;  // scan lines of the cell; bit 5 of start hides it
        BYTE end = 0x07;
        bool visible() const { return (start & 0b0010'0000) == 0; }
    };

    VideoAdapter();
    VideoAdapter(const VideoAdapter&) = delete;
    VideoAdapter& operator=(const VideoAdapter&) = delete;

    // Mode 03h: a blank screen in attribute 07h, cursor at the top left.
    void set_text_mode();
    // A VBE mode: clears video memory and maps bank 0. False, with nothing
    // changed, for a mode the adapter does not have or was told to refuse.
    bool set_vbe_mode(WORD number);
    // Makes the adapter refuse a mode it otherwise has.
    void refuse_mode(WORD number) { refused_.insert(number); }

    WORD mode() const { return mode_; }
    bool graphics() const { return mode_ != text_mode; }
    // Size of the screen in pixels; the text screen counts as 640x400.
    int width() const { return width_; }
    int height() const { return height_; }
    int bytes_per_pixel() const { return bytes_per_pixel_; }
    std::size_t pitch_bytes() const { return static_cast<std::size_t>(width_) * bytes_per_pixel_; }

    // Window A. False, with the mapping kept, for a bank beyond video memory.
    bool set_bank(WORD bank);
    WORD bank() const { return bank_; }
    // Where window A points now; always 64 KB of video memory.
    BYTE* const* window() const { return &window_; }

    const BYTE* memory() const { return memory_.data(); }

    // Text memory: character, attribute per cell, row by row.
    BYTE* text() { return text_.data(); }
    const BYTE* text() const { return text_.data(); }
    BYTE character(int column, int row) const { return text_[offset(column, row)]; }
    BYTE attribute(int column, int row) const { return text_[offset(column, row) + 1]; }

    Cursor cursor() const { return cursor_; }
    void set_cursor(Cursor c);  // clamped to the screen
    CursorShape cursor_shape() const { return shape_; }
    void set_cursor_shape(CursorShape s) { shape_ = s; }

  private:
    static std::size_t offset(int column, int row) {
        return (static_cast<std::size_t>(row) * columns + column) * 2;
    }

    // Zeroed by the system as it is first touched: a run that never sets a
    // graphics mode never pays for the megabyte.
    ZeroedMemory memory_;
    std::array<BYTE, text_bytes> text_{};
    std::set<WORD> refused_;
    BYTE* window_ = nullptr;
    WORD bank_ = 0;
    // The banks mapped since video memory was last cleared: only those can
    // have been written, so only those need clearing again.
    std::bitset<banks> mapped_{1};
    WORD mode_ = text_mode;
    int width_ = columns * cell_width;
    int height_ = rows * cell_height;
    int bytes_per_pixel_ = 0;
    Cursor cursor_;
    CursorShape shape_;
};

// The VBE modes this adapter has.
const VideoMode* find_vbe_mode(WORD number);

}  // namespace pc
