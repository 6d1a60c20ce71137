#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/render/console_font.h"
#include "host/render/cp437.h"
#include "host/render/font_file.h"
#include "viewer_harness.h"

namespace render {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Glyph i of a fixture font: every row i + 1, so no two glyphs and no glyph
// and the blank look alike.
Font::Glyph fixture_glyph(std::size_t i) {
    Font::Glyph g;
    g.fill(static_cast<std::uint8_t>(i + 1));
    return g;
}

const Font::Glyph blank{};

void put16(Bytes& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back(v >> 8 & 0xFF);
}
void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(v >> shift & 0xFF);
}
void put_utf8(Bytes& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(c);
    } else if (c < 0x800) {
        out.push_back(0xC0 | c >> 6);
        out.push_back(0x80 | (c & 0x3F));
    } else {
        out.push_back(0xE0 | c >> 12);
        out.push_back(0x80 | (c >> 6 & 0x3F));
        out.push_back(0x80 | (c & 0x3F));
    }
}

// A glyph's entry in a Unicode table: lone characters, then sequences.
struct Entry {
    std::vector<char32_t> characters;
    std::vector<std::vector<char32_t>> sequences;
};

// A table given for the first glyphs, with empty entries for the rest.
std::vector<Entry> padded(std::vector<Entry> table, std::size_t glyphs) {
    if (!table.empty()) table.resize(glyphs);
    return table;
}

Bytes psf1(std::size_t glyphs, const std::vector<Entry>& table, int height = 16) {
    Bytes out = {0x36, 0x04, static_cast<std::uint8_t>(table.empty() ? 0 : 0x02),
                 static_cast<std::uint8_t>(height)};
    if (glyphs == 512) out[2] |= 0x01;
    for (std::size_t i = 0; i < glyphs; ++i) {
        const Font::Glyph g = fixture_glyph(i);
        out.insert(out.end(), g.begin(), g.begin() + height);
    }
    for (const Entry& entry : padded(table, glyphs)) {
        for (char32_t c : entry.characters) put16(out, c);
        for (const auto& sequence : entry.sequences) {
            put16(out, 0xFFFE);
            for (char32_t c : sequence) put16(out, c);
        }
        put16(out, 0xFFFF);
    }
    return out;
}

Bytes psf2(std::size_t glyphs, const std::vector<Entry>& table, int width = 8, int height = 16) {
    Bytes out = {0x72, 0xB5, 0x4A, 0x86};
    const std::uint32_t charsize = height * ((width + 7) / 8);
    for (std::uint32_t field : {0u, 32u, table.empty() ? 0u : 1u, std::uint32_t(glyphs), charsize,
                                std::uint32_t(height), std::uint32_t(width)}) {
        put32(out, field);
    }
    for (std::size_t i = 0; i < glyphs; ++i) {
        const Font::Glyph g = fixture_glyph(i);
        for (std::uint32_t b = 0; b < charsize; ++b) out.push_back(g[b % Font::height]);
    }
    for (const Entry& entry : padded(table, glyphs)) {
        for (char32_t c : entry.characters) put_utf8(out, c);
        for (const auto& sequence : entry.sequences) {
            out.push_back(0xFE);
            for (char32_t c : sequence) put_utf8(out, c);
        }
        out.push_back(0xFF);
    }
    return out;
}

// A font in its own order: glyph 0 shows U+263A (CP437 code 1), glyph 1 'A'
// and, only in a sequence with a combining accent, 'B'; glyph 2 both U+00C7
// and U+2591 (codes 80h and B0h); glyph 3 U+00A0 (code FFh). The rest have
// no characters.
std::vector<Entry> shuffled_table() {
    std::vector<Entry> table(4);
    table[0] = {{0x263A}, {}};
    table[1] = {{'A'}, {{'B', 0x0301}}};
    table[2] = {{0x00C7, 0x2591}, {}};
    table[3] = {{0x00A0}, {}};
    return table;
}

TEST(Font, UnicodeTablePutsGlyphsInCp437Order) {
    for (const Bytes& file :
         {psf1(256, shuffled_table()), psf1(512, shuffled_table()), psf2(256, shuffled_table())}) {
        const Font font = parse_psf(file);
        EXPECT_EQ(font.glyph(0x01), fixture_glyph(0));
        EXPECT_EQ(font.glyph('A'), fixture_glyph(1));
        EXPECT_EQ(font.glyph(0x80), fixture_glyph(2));
        EXPECT_EQ(font.glyph(0xB0), fixture_glyph(2));
        EXPECT_EQ(font.glyph(0xFF), fixture_glyph(3));
        // A character met only in a sequence, and one the font lacks, are blank.
        EXPECT_EQ(font.glyph('B'), blank);
        EXPECT_EQ(font.glyph(0x00), blank);
        EXPECT_EQ(font.glyph('C'), blank);
    }
}

TEST(Font, WithoutTableTheGlyphsAreInCp437Order) {
    for (const Bytes& file : {psf1(256, {}), psf2(300, {})}) {
        const Font font = parse_psf(file);
        for (int code = 0; code < 256; ++code) {
            EXPECT_EQ(font.glyph(static_cast<BYTE>(code)), fixture_glyph(code)) << code;
        }
    }
}

TEST(Font, RefusesWhatIsNotAnUsable8x16Font) {
    Bytes cut_in_glyphs = psf1(256, {});
    cut_in_glyphs.resize(4 + 255 * 16);
    Bytes cut_in_table = psf2(256, shuffled_table());
    cut_in_table.pop_back();
    Bytes bad_utf8 = psf2(1, {{{'A'}, {}}});
    bad_utf8[bad_utf8.size() - 2] = 0x80;

    const struct {
        const char* name;
        Bytes file;
        const char* message;
    } cases[] = {
        {"not a font", {'h', 'e', 'l', 'l', 'o'}, "not a PSF console font"},
        {"empty", {}, "not a PSF console font"},
        {"PSF1 8x8", psf1(256, {}, 8), "8x8 pixels, not 8x16"},
        {"PSF2 9x16", psf2(256, {}, 9, 16), "9x16 pixels, not 8x16"},
        {"PSF1 header only", {0x36, 0x04}, "cut short in its header"},
        {"cut in glyphs", cut_in_glyphs, "cut short in its glyphs"},
        {"cut in table", cut_in_table, "cut short in its Unicode table"},
        {"bad UTF-8", bad_utf8, "not valid UTF-8"},
        {"too few glyphs", psf2(100, {}), "fewer than 256 glyphs"},
    };
    for (const auto& c : cases) {
        try {
            parse_psf(c.file);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

TEST(Font, LoadsGzipCompressedFile) {
    testing_support::ScratchDir dir;
    const std::string path = (dir.path() / "font.psf.gz").string();
    const Bytes file = psf1(256, shuffled_table());
    gzFile out = gzopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(gzwrite(out, file.data(), file.size()), static_cast<int>(file.size()));
    ASSERT_EQ(gzclose(out), Z_OK);

    EXPECT_EQ(load_font(path).glyph('A'), fixture_glyph(1));
}

TEST(Font, NoFontNamesThePackageToInstall) {
    testing_support::ScratchDir dir;
    dir.write("broken.psf", "not a font");
    const std::string paths[] = {(dir.path() / "missing.psf.gz").string(),
                                 (dir.path() / "broken.psf").string()};
    try {
        load_first_font(paths);
        ADD_FAILURE() << "loaded a font";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("missing.psf.gz: No such file"), std::string::npos) << message;
        EXPECT_NE(message.find("broken.psf: not a PSF"), std::string::npos) << message;
        EXPECT_NE(message.find("apt-get install console-data"), std::string::npos) << message;
    }
}

// The run's font is read when first asked for, once, and a missing one is
// said, not thrown: a display that needs no font must not fail for it.
TEST(Font, ConsoleFontIsReadOnceWhenFirstAskedFor) {
    testing_support::ScratchDir dir;
    const std::string paths[] = {(dir.path() / "missing.psf").string(),
                                 (dir.path() / "font.psf").string()};
    ConsoleFont font(paths);
    const Bytes file = psf1(256, shuffled_table());
    dir.write("font.psf", std::string(file.begin(), file.end()));  // after the font was made
    const Font* loaded = font.get();
    ASSERT_NE(loaded, nullptr) << font.why_not();
    EXPECT_EQ(loaded->glyph('A'), fixture_glyph(1));
    std::filesystem::remove(dir.path() / "font.psf");
    EXPECT_EQ(font.get(), loaded) << "read again";

    ConsoleFont none(std::span(paths, 1));
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_NE(none.why_not().find("missing.psf: No such file"), std::string::npos)
        << none.why_not();
    EXPECT_EQ(none.get(), nullptr);
}

// console-data's font has a glyph for every character of the code page, so
// a wrong entry in our CP437 table shows up as a blank glyph.
TEST(Font, ConsoleFontShowsEveryCp437Character) {
    const Font font = load_font("/usr/share/consolefonts/default8x16.psf.gz");
    for (int code = 1; code < 255; ++code) {
        if (code == ' ') continue;
        EXPECT_NE(font.glyph(static_cast<BYTE>(code)), blank)
            << "code " << code << " U+" << std::hex << std::uint32_t{cp437_to_unicode(code)};
    }
    Font::Glyph full_block;
    full_block.fill(0xFF);
    EXPECT_EQ(font.glyph(0xDB), full_block);
    EXPECT_EQ(font.glyph(' '), blank);
}

}  // namespace
}  // namespace render
