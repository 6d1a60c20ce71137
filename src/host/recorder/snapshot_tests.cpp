/*
 * Checks snapshots through their JSON: cells or cursor are set on a bare video adapter, and the
 * output of to_json(take_snapshot()) is parsed again and compared. One test covers the characters
 * and attributes of text rows, the other the set of keys in text and graphics modes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/recorder/snapshot.h"

namespace host {
namespace {

using Video = pc::VideoAdapter;

void put(Video& video, int column, int row, BYTE character, BYTE attribute) {
    // Cells lie row by row, two bytes each, counted from 0: with 80 columns, column 2 of row 4 is
    // at (4 * 80 + 2) * 2 = 644.
    BYTE* cell = video.text() + (row * Video::columns + column) * 2;
    cell[0] = character;
    cell[1] = attribute;
}

// The number of characters in a UTF-8 string.
std::size_t code_points(const std::string& utf8) {
    std::size_t count = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so the three bytes E2 8C 82 of
    // U+2302 count once.
    for (const unsigned char byte : utf8) count += (byte & 0xC0) != 0x80;
    return count;
}

TEST(Snapshot, TextRowsShowEachCellsCharacterInUtf8) {
    Video video;
    const struct {
        BYTE code;
        std::string shown;
    } cells[] = {
        {0x00, " "},       // code 0 shows blank
        {0x01, "\u263A"},  // the graphic symbols below 32
        {0x0D, "\u266A"},  // not a carriage return
        {0x1B, "\u2190"},  // nor an escape
        {'A', "A"},        // ASCII as it is
        {'"', "\""},       // JSON's own characters
        {'\\', "\\"},      //
        {0x7F, "\u2302"},  // the house
        {0x80, "\u00C7"},  // the upper half
        {0xDB, "\u2588"},  //
        {0xFF, "\u00A0"},  //
    };
    std::string expected;
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        put(video, static_cast<int>(i), 4, cells[i].code, 0x1F);
        expected += cells[i].shown;
    }
    // The 11 cells above leave 80 - 11 = 69 untouched ones, which show as spaces.
    expected += std::string(Video::columns - std::size(cells), ' ');

    const auto json = nlohmann::json::parse(to_json(take_snapshot(video)));
    const auto text = json.at("text").get<std::vector<std::string>>();
    ASSERT_EQ(text.size(), 25u);
    EXPECT_EQ(text[4], expected);
    // Counted in characters because row 4 has more bytes than cells.
    for (const std::string& row : text) EXPECT_EQ(code_points(row), 80u) << row;
    EXPECT_EQ(json.at("attr")[4].get<std::string>().substr(0, 6), "1F1F1F");
}

TEST(Snapshot, JsonHoldsTheModeSizeAndInTextModeTheCursor) {
    Video video;
    // Column and row from 0, so the JSON gives 44 and 17.
    video.set_cursor({43, 16});
    // This shape hides the cursor, hence "visible": false below.
    video.set_cursor_shape({0x20, 0x07});
    const auto text = nlohmann::json::parse(to_json(take_snapshot(video)));
    std::vector<std::string> keys;  // sorted, as nlohmann::json keeps them
    for (const auto& item : text.items()) keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"attr", "cursor", "height", "mode", "text", "width"}));
    EXPECT_EQ(text.at("mode"), 3);
    EXPECT_EQ(text.at("width"), 640);
    EXPECT_EQ(text.at("height"), 400);
    EXPECT_EQ(text.at("cursor"), nlohmann::json({{"col", 44}, {"row", 17}, {"visible", false}}));
    std::string blank_row;
    for (int column = 0; column < Video::columns; ++column) blank_row += "07";
    EXPECT_EQ(text.at("attr")[24], blank_row);

    ASSERT_TRUE(video.set_vbe_mode(0x113));
    // Compares the whole object, so a leftover "cursor", "text" or "attr" key would fail it.
    EXPECT_EQ(nlohmann::json::parse(to_json(take_snapshot(video))),
              nlohmann::json({{"mode", 0x113}, {"width", 800}, {"height", 600}}));
}

}  // namespace
}  // namespace host
