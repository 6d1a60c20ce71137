#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/hardware/types.h"

// What the web display asks of the page's JavaScript (page/page.js). The
// page owns the canvas, the keys typed and the text below the monitor;
// these calls reach it synchronously, but for wait, which yields to the
// browser until it returns.
namespace host::page {

// Shows a frame of RGBA pixels (4 bytes a pixel, rows from the top) on the
// monitor. `blinking`: the frame has a blinking cursor, drawn when `cursor_on`.
void show_frame(const std::uint8_t* rgba, int width, int height, bool blinking, bool cursor_on);

// Gives the page the text screen as text, for assistive technology: its
// rows as the characters they show (UTF-8, each ending with '\n'), and the
// text memory they are of (character and attribute a cell).
void show_text(std::string_view rows, std::span<const BYTE> cells);

// Tells the page that a graphics mode of `width` x `height` pixels shows.
void show_picture(int width, int height);

// The next BIOS key typed in the page, if any.
std::optional<WORD> take_key();

// Returns when a key is typed or `milliseconds` have passed (never, when
// negative); the browser runs meanwhile. `for_key`: the program waits for
// a key, else it pauses. Returns the exit status to end the run with when
// the page ends it (to start another, with a picture dropped on it).
std::optional<int> wait(int milliseconds, bool for_key);

// Returns once the page has filled `folder` (a path in the module's file
// system), if it fills that one on demand, as it does the samples; the
// browser runs meanwhile. Called before the PC reads a folder's names.
void before_reading(const std::string& folder);

// Returns once the page has filled the file at `path`, if it fills that
// one on demand, as it does a sample; the browser runs meanwhile. Called
// before the PC opens a file.
void before_opening(const std::string& path);

// Text the program wrote to its standard output.
void standard_output(std::string_view text);

// Tells the page which display shows the run, for it to hand back to
// velmoq_save_screen, and that none does once the run is over.
void display_started(const void* display);
void display_ended();

// Has the browser download a PNG file of the screen.
void download_png(std::string_view png);

}  // namespace host::page
