/*
 * Wraps a PNG file, as base64, in the escape sequences of two terminal graphics protocols: kitty's
 * in chunks, iTerm2's in one piece.
 */
#include "host/terminal/image_protocols.h"

#include "host/terminal/base64.h"

namespace host {

std::string kitty_image(std::string_view png, int columns, int rows) {
    const std::string data = base64(png);
    std::string out;
    out.reserve(data.size() + data.size() / kitty_chunk_size * 16 + 64);
    std::string_view left = data;
    bool first = true;
    // The body runs once even for an empty PNG, which still gives a command with m=0.
    do {
        const std::string_view chunk = left.substr(0, kitty_chunk_size);
        // Shortened before the m key is chosen, since an empty rest marks the last chunk: 4100
        // digits go as 4096 with m=1, then 4 with m=0.
        left.remove_prefix(chunk.size());
        out += "\x1b_G";
        if (first) {
            out +=
                "a=T,f=100,q=2,c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ",";
        }
        out += left.empty() ? "m=0;" : "m=1;";
        out += chunk;
        out += "\x1b\\";
        first = false;
    } while (!left.empty());
    return out;
}

std::string iterm2_image(std::string_view png, int columns, int rows, bool keep_aspect) {
    // The size is that of the PNG itself, not of its base64.
    return "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
           ";width=" + std::to_string(columns) + ";height=" + std::to_string(rows) +
           ";preserveAspectRatio=" + (keep_aspect ? "1" : "0") + ":" + base64(png) + "\a";
}

}  // namespace host
