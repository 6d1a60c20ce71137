/*
 * Copies what a video adapter shows into a Snapshot and turns that into JSON. take_snapshot()
 * reads the adapter cell by cell, and to_json() works from the copy alone. In graphics modes both
 * stop after the mode and size.
 */
#include "host/recorder/snapshot.h"

#include <nlohmann/json.hpp>
#include <string>

#include "host/render/cp437.h"

namespace host {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

}  // namespace

BYTE Snapshot::attribute(int column, int row) const {
    const std::string& hex = attr[row - 1];
    // Two digits a cell: column 3 starts at (3 - 1) * 2 = 4.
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
    // The adapter counts from 0, the snapshot from 1.
    s.cursor_column = video.cursor().column + 1;
    s.cursor_row = video.cursor().row + 1;
    s.cursor_visible = video.cursor_shape().visible();
    for (int row = 0; row < pc::VideoAdapter::rows; ++row) {
        for (int column = 0; column < pc::VideoAdapter::columns; ++column) {
            s.text[row] += static_cast<char>(video.character(column, row));
            const BYTE a = video.attribute(column, row);
            // High digit first, as attribute() reads it back: 0x1F becomes "1F".
            s.attr[row] += hex_digits[a >> 4];
            s.attr[row] += hex_digits[a & 0xF];
        }
    }
    return s;
}

std::string to_json(const Snapshot& s) {
    // Keys in the order a person reads them.
    nlohmann::ordered_json json = {{"mode", s.mode}, {"width", s.width}, {"height", s.height}};
    if (s.text_mode) {
        json["cursor"] = {
            {"col", s.cursor_column}, {"row", s.cursor_row}, {"visible", s.cursor_visible}};
        nlohmann::ordered_json& text = json["text"] = nlohmann::ordered_json::array();
        // The raw codes are not valid UTF-8 from 0x80 up, and dump() throws on such strings, so
        // they are converted here.
        for (const std::string& row : s.text) text.push_back(render::cp437_utf8(row));
        json["attr"] = s.attr;
    }
    return json.dump(1) + "\n";
}

}  // namespace host
