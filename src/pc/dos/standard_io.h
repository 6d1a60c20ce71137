#pragma once

#include <cstddef>
#include <string_view>

#include "pc/bios/keyboard_bios.h"
#include "pc/hardware/keyboard.h"
#include "pc/hardware/video_adapter.h"

namespace pc::dos {

// DOS's standard input and output on the console.

// Writes `text` at the cursor through the video BIOS's teletype; "\n" shows
// as CR LF.
void write_console(VideoAdapter& video, std::string_view text);

// Buffered keyboard input (int 21h AH=0Ah): a line, echoed, ended by RETURN,
// which is not kept. BACKSPACE takes back a character; at most size - 1
// characters are taken, further ones and extended keys are refused.
void read_console_line(Keyboard& keyboard, bios::KeyWait& wait, VideoAdapter& video, char* buffer,
                       std::size_t size);

}  // namespace pc::dos
