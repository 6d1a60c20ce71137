/*
 * Writes text and reads lines through the BIOS teletype; the line reader echoes each accepted key
 * itself, which keeps the screen in step with the buffer.
 */
#include "pc/dos/standard_io.h"

#include "pc/bios/video_bios.h"

namespace pc::dos {

namespace {

constexpr BYTE backspace = 8;
constexpr BYTE line_feed = '\n';
constexpr BYTE carriage_return = 13;

}  // namespace

void write_console(VideoAdapter& video, std::string_view text) {
    for (char ch : text) {
        if (ch == '\n') bios::teletype(video, carriage_return);
        bios::teletype(video, static_cast<BYTE>(ch));
    }
}

void read_console_line(Keyboard& keyboard, bios::KeyWait& wait, VideoAdapter& video, char* buffer,
                       std::size_t size) {
    std::size_t length = 0;
    for (;;) {
        wait.wait_for_key();
        const BYTE ch = static_cast<BYTE>(keyboard.pop() & 0xFF);
        if (ch == carriage_return) break;
        if (ch == backspace) {
            if (length > 0) {
                --length;
                // The teletype's backspace only moves the cursor, so a space blanks the character
                // and a second backspace returns to its cell.
                for (BYTE echo : {backspace, BYTE{' '}, backspace}) bios::teletype(video, echo);
            }
        } else if (ch != 0 && length + 1 < size) {
            // One byte stays free for the closing zero: a size of 8 takes 7 characters.
            buffer[length++] = static_cast<char>(ch);
            bios::teletype(video, ch);
        }
    }
    buffer[length] = '\0';
    bios::teletype(video, carriage_return);
    bios::teletype(video, line_feed);
}

}  // namespace pc::dos
