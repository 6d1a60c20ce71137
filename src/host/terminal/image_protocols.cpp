#include "host/terminal/image_protocols.h"

#include <array>

#include "host/render/cp437.h"
#include "host/terminal/base64.h"

namespace host {

namespace {

// The marks kitty reads a placeholder cell's row and column from, in the
// order of the numbers they stand for (kitty's table of them, as far as
// kitty_placeholder_rows).
constexpr std::array<char16_t, kitty_placeholder_rows> placeholder_marks = {
    0x0305, 0x030D, 0x030E, 0x0310, 0x0312, 0x033D, 0x033E, 0x033F, 0x0346, 0x034A, 0x034B, 0x034C,
    0x0350, 0x0351, 0x0352, 0x0357, 0x035B, 0x0363, 0x0364, 0x0365, 0x0366, 0x0367, 0x0368, 0x0369,
    0x036A, 0x036B, 0x036C, 0x036D, 0x036E, 0x036F, 0x0483, 0x0484, 0x0485, 0x0486, 0x0487, 0x0592,
    0x0593, 0x0594, 0x0595, 0x0597, 0x0598, 0x0599, 0x059C, 0x059D, 0x059E, 0x059F, 0x05A0, 0x05A1,
    0x05A8, 0x05A9, 0x05AB, 0x05AC, 0x05AF, 0x05C4, 0x0610, 0x0611, 0x0612, 0x0613, 0x0614, 0x0615,
    0x0616, 0x0617, 0x0657, 0x0658, 0x0659, 0x065A, 0x065B, 0x065D, 0x065E, 0x06D6, 0x06D7, 0x06D8,
    0x06D9, 0x06DA, 0x06DB, 0x06DC, 0x06DF, 0x06E0, 0x06E1, 0x06E2, 0x06E4, 0x06E7, 0x06E8, 0x06EB,
    0x06EC, 0x0730, 0x0732, 0x0733, 0x0735, 0x0736, 0x073A, 0x073D, 0x073F, 0x0740, 0x0741, 0x0743,
    0x0745, 0x0747, 0x0749, 0x074A,
};

// U+10EEEE, the cell kitty draws a piece of an image in.
constexpr std::string_view placeholder = "\xf4\x8e\xbb\xae";

// One graphics command of `body` (its keys, then ';' and its payload if it
// has one), as `placement` sends it.
void append_command(std::string& out, std::string_view body, KittyPlacement placement) {
    std::string command = "\x1b_G";
    command += body;
    command += "\x1b\\";
    out += placement == KittyPlacement::at_cursor ? command : tmux_passthrough(command);
}

}  // namespace

std::string kitty_image(std::string_view png, int columns, int rows, KittyPlacement placement) {
    const std::string data = base64(png);
    std::string out;
    out.reserve(data.size() + data.size() / kitty_chunk_size * 32 + 64);
    std::string_view left = data;
    bool first = true;
    do {
        const std::string_view chunk = left.substr(0, kitty_chunk_size);
        left.remove_prefix(chunk.size());
        std::string keys;
        if (first) {
            keys = "a=T,f=100,q=2,";
            if (placement == KittyPlacement::placeholders) keys += "U=1,";
            keys += "i=" + std::to_string(kitty_image_id) + ",c=" + std::to_string(columns) +
                    ",r=" + std::to_string(rows) + ",";
        }
        keys += left.empty() ? "m=0;" : "m=1;";
        append_command(out, keys += chunk, placement);
        first = false;
    } while (!left.empty());
    return out;
}

std::string kitty_removal(KittyPlacement placement) {
    std::string out;
    append_command(out, "a=d,d=I,q=2,i=" + std::to_string(kitty_image_id), placement);
    return out;
}

std::string kitty_placeholder_row(int row, int columns) {
    // The first cell names its row and column; each after it is the next
    // column of the same row, as kitty counts on.
    std::string out = "\x1b[38;5;" + std::to_string(kitty_image_id) + "m";
    out += placeholder;
    render::append_utf8(out, placeholder_marks.at(static_cast<std::size_t>(row)));
    render::append_utf8(out, placeholder_marks[0]);
    for (int column = 1; column < columns; ++column) out += placeholder;
    return out;
}

std::string tmux_passthrough(std::string_view sequence) {
    std::string out = "\x1bPtmux;";
    for (const char c : sequence) {
        if (c == '\x1b') out += c;  // each ESC doubled
        out += c;
    }
    out += "\x1b\\";
    return out;
}

std::string iterm2_image(std::string_view png, int columns, int rows, bool keep_aspect) {
    // The size is that of the PNG itself, not of its base64.
    return "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
           ";width=" + std::to_string(columns) + ";height=" + std::to_string(rows) +
           ";preserveAspectRatio=" + (keep_aspect ? "1" : "0") + ":" + base64(png) + "\a";
}

}  // namespace host
