#pragma once

#include <array>
#include <string>

#include "pc/hardware/video_adapter.h"

namespace host {

// The screen at one moment, as the recorder keeps it.
struct Snapshot {
    WORD mode = 0;
    int width = 0;
    int height = 0;
    bool text_mode = true;
    // Text mode only: cursor (1-based), and each row's character codes (code
    // page 437, as the screen holds them) and attributes (two hex digits a
    // cell).
    int cursor_column = 1;
    int cursor_row = 1;
    bool cursor_visible = false;
    std::array<std::string, pc::VideoAdapter::rows> text;
    std::array<std::string, pc::VideoAdapter::rows> attr;

    // The attribute of a cell, 1-based as the program counts.
    BYTE attribute(int column, int row) const;
};

Snapshot take_snapshot(const pc::VideoAdapter& video);

// The recorder's JSON of a screen: mode, size, and in text mode the cursor,
// the rows as the characters they show (UTF-8) and their attributes.
std::string to_json(const Snapshot& snapshot);

}  // namespace host
