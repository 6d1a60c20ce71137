// Writes the page's console font as C++ when the page is built: the glyphs
// that render::load_font reads from Debian's font file, as the table
// console_font_table.h declares, so that the page has them from the start
// and reads no file before its first screen.
//
// usage: write_font_table FONT_FILE OUTPUT.cpp   (run under node)

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "host/render/font_file.h"

namespace {

std::string hex_byte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

// The table's source: one glyph a line, its scan lines from the top.
std::string table_source(const render::Font& font, const std::string& from) {
    std::string source = "// Written by write_font_table from " + from +
                         "; not to be edited.\n"
                         "#include \"host/web/console_font_table.h\"\n\n"
                         "namespace host {\n\n"
                         "const std::array<render::Font::Glyph, render::Font::codes> "
                         "console_font_glyphs = {{\n";
    for (int code = 0; code < render::Font::codes; ++code) {
        source += "    {{";
        for (const std::uint8_t line : font.glyph(static_cast<BYTE>(code)))
            source += hex_byte(line) + ",";
        source += "}},\n";
    }
    return source + "}};\n\n}  // namespace host\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: write_font_table FONT_FILE OUTPUT.cpp\n";
        return 2;
    }
    try {
        const render::Font font = render::load_font(argv[1]);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << table_source(font, std::filesystem::path(argv[1]).filename().string());
        out.close();
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "write_font_table: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
