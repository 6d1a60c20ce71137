/*
 * Carries calls from C++ to the page's JavaScript. Small stubs turn pointers and sizes into
 * strings or views of the module's memory, and the host::page functions wrap them in C++ types,
 * where a negative number from the page stands for no value. The stubs that await suspend the
 * program until the page's promise settles; the others return straight away.
 */
#include "host/web/page.h"

#include <emscripten.h>

namespace {

// Each calls the page object that page.js puts on the module.
EM_JS(void, page_show_frame, (const void* rgba, int width, int height, int blinking, int cursor_on),
      {
          Module.page.showFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                                blinking != 0, cursor_on != 0);
      });
// The size bounds the string, since a string_view need not end in a zero byte. The cells go as a
// view of the module's memory, not a copy, so they hold good only during the call.
EM_JS(void, page_show_text, (const char* rows, int size, const void* cells, int cells_size), {
    Module.page.showText(UTF8ToString(rows, size), HEAPU8.subarray(cells, cells + cells_size));
});
EM_JS(void, page_show_picture, (int width, int height),
      { Module.page.showPicture(width, height); });
EM_JS(int, page_take_key, (), { return Module.page.takeKey(); });
// The exit status the page ends the run with, or -1 to go on.
EM_ASYNC_JS(int, page_wait, (int milliseconds, int for_key),
            { return await Module.page.wait(milliseconds, for_key != 0); });
EM_ASYNC_JS(void, page_before_reading, (const char* path),
            { await Module.page.beforeReading(UTF8ToString(path)); });
EM_ASYNC_JS(void, page_before_opening, (const char* path),
            { await Module.page.beforeOpening(UTF8ToString(path)); });
EM_JS(void, page_standard_output, (const char* text, int size),
      { Module.page.standardOutput(UTF8ToString(text, size)); });

EM_JS(void, page_display, (const void* display), { Module.page.display = display; });
// slice copies the bytes, where subarray would only view them, so the download may outlive the
// caller's buffer.
EM_JS(void, page_download_png, (const char* png, int size),
      { Module.page.downloadPng(HEAPU8.slice(png, png + size)); });

}  // namespace

namespace host::page {

void show_frame(const std::uint8_t* rgba, int width, int height, bool blinking, bool cursor_on) {
    page_show_frame(rgba, width, height, blinking, cursor_on);
}

void show_text(std::string_view rows, std::span<const BYTE> cells) {
    page_show_text(rows.data(), static_cast<int>(rows.size()), cells.data(),
                   static_cast<int>(cells.size()));
}

void show_picture(int width, int height) {
    page_show_picture(width, height);
}

std::optional<WORD> take_key() {
    const int taken = page_take_key();
    // A WORD is at most 0xFFFF, so no key is negative: Shift-TAB, 0x0F00, arrives as 3840.
    if (taken < 0) return std::nullopt;
    return static_cast<WORD>(taken);
}

std::optional<int> wait(int milliseconds, bool for_key) {
    const int end = page_wait(milliseconds, for_key);
    // Zero is an exit status like another and ends the run; only a negative number goes on.
    if (end < 0) return std::nullopt;
    return end;
}

void before_reading(const std::string& folder) {
    page_before_reading(folder.c_str());
}

void before_opening(const std::string& path) {
    page_before_opening(path.c_str());
}

void standard_output(std::string_view text) {
    page_standard_output(text.data(), static_cast<int>(text.size()));
}

void display_started(const void* display) {
    page_display(display);
}

void display_ended() {
    page_display(nullptr);
}

void download_png(std::string_view png) {
    page_download_png(png.data(), static_cast<int>(png.size()));
}

}  // namespace host::page
