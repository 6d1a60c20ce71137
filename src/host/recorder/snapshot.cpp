#include "host/recorder/snapshot.h"

#include <string>

namespace host {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// A JSON string of a text row: CP437 bytes above 7Fh as their code points
// would need a table; the program writes ASCII, so others show as '?'.
void append_json_string(std::string& out, const std::string& row) {
    out += '"';
    for (unsigned char ch : row) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20 || ch >= 0x7F) {
            out += '?';
        } else {
            out += static_cast<char>(ch);
        }
    }
    out += '"';
}

}  // namespace

BYTE Snapshot::attribute(int column, int row) const {
    const std::string& hex = attr[row - 1];
    const std::size_t at = static_cast<std::size_t>(column - 1) * 2;
    return static_cast<BYTE>(std::stoi(hex.substr(at, 2), nullptr, 16));
}

Snapshot take_snapshot(const pc::VideoAdapter& video) {
    Snapshot s;
    s.mode = video.mode();
    s.width = video.width();
    s.height = video.height();
    s.text_mode = !video.graphics();
    if (!s.text_mode) return s;
    s.cursor_column = video.cursor().column + 1;
    s.cursor_row = video.cursor().row + 1;
    s.cursor_visible = video.cursor_shape().visible();
    for (int row = 0; row < pc::VideoAdapter::rows; ++row) {
        for (int column = 0; column < pc::VideoAdapter::columns; ++column) {
            s.text[row] += static_cast<char>(video.character(column, row));
            const BYTE a = video.attribute(column, row);
            s.attr[row] += hex_digits[a >> 4];
            s.attr[row] += hex_digits[a & 0xF];
        }
    }
    return s;
}

std::string to_json(const Snapshot& s) {
    std::string out = "{\"mode\": " + std::to_string(s.mode) + ", \"width\": " +
                      std::to_string(s.width) + ", \"height\": " + std::to_string(s.height);
    if (s.text_mode) {
        out += ", \"cursor\": {\"col\": " + std::to_string(s.cursor_column) +
               ", \"row\": " + std::to_string(s.cursor_row) +
               ", \"visible\": " + (s.cursor_visible ? "true" : "false") + "}";
        for (const auto* rows : {&s.text, &s.attr}) {
            out += rows == &s.text ? ",\n \"text\": [" : ",\n \"attr\": [";
            for (int row = 0; row < pc::VideoAdapter::rows; ++row) {
                out += row == 0 ? "\n  " : ",\n  ";
                append_json_string(out, (*rows)[row]);
            }
            out += "]";
        }
    }
    out += "}\n";
    return out;
}

}  // namespace host
