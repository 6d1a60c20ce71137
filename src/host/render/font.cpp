/*
 * Turns the bytes of a PSF1 or PSF2 console font into a Font indexed by CP437 code. parse_psf
 * picks the format by its magic bytes; that format's parser checks the header, copies the glyphs
 * and reads the optional Unicode table into a PsfContents, and in_cp437_order then rearranges the
 * glyphs. Both parsers share read_glyphs and read_table, each giving the latter a lambda that
 * decodes its own table format. Bad data ends in fail, which throws, so no half-read font is
 * returned.
 */
#include "host/render/font.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "host/render/cp437.h"

namespace render {

namespace {

// What a PSF file holds, before its glyphs are put in CP437 order.
struct PsfContents {
    std::vector<Font::Glyph> glyphs;
    // The characters each glyph shows; empty when the font has no table.
    std::vector<std::vector<char32_t>> characters;
};

constexpr std::size_t glyph_bytes = Font::height;  // one byte a row at 8 pixels wide

// PSF1: a 4-byte header, 256 or 512 glyphs, then an optional table of
// 16-bit characters for each glyph.
namespace psf1 {
constexpr std::uint8_t magic[] = {0x36, 0x04};
constexpr std::size_t header_size = 4;
constexpr std::uint8_t mode_512 = 0b001;
constexpr std::uint8_t mode_has_table = 0b010;
constexpr std::uint8_t mode_has_sequences = 0b100;
constexpr char32_t end_of_glyph = 0xFFFF;
constexpr char32_t sequence_start = 0xFFFE;
}  // namespace psf1

// PSF2: a header of 32-bit fields, the glyphs, then an optional table of
// UTF-8 characters for each glyph.
namespace psf2 {
constexpr std::uint8_t magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t header_size = 32;
constexpr std::uint32_t has_table = 0x01;
constexpr std::uint8_t end_of_glyph = 0xFF;
constexpr std::uint8_t sequence_start = 0xFE;
}  // namespace psf2

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

// Little-endian; the caller must have checked that four bytes exist at `at`. Only the top byte is
// cast, since a byte of 80h or more shifted by 24 would not fit a signed int.
std::uint32_t le32(std::span<const std::uint8_t> d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

void require_8x16(std::uint64_t width, std::uint64_t height) {
    if (width != Font::width || height != Font::height) {
        fail("the glyphs are " + std::to_string(width) + "x" + std::to_string(height) +
             " pixels, not 8x16");
    }
}

std::vector<Font::Glyph> read_glyphs(std::span<const std::uint8_t> data, std::size_t count) {
    if (count == 0) fail("the font has no glyphs");
    // Dividing the size, rather than multiplying the count, cannot overflow on a huge count from
    // the header. 256 glyphs need 4096 bytes; a partial last glyph is rounded away and so refused.
    if (data.size() / glyph_bytes < count) fail("the font file is cut short in its glyphs");
    std::vector<Font::Glyph> glyphs(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::copy_n(data.begin() + i * glyph_bytes, glyph_bytes, glyphs[i].begin());
    }
    return glyphs;
}

// Reads one UTF-8 character at `at`, moving past it.
char32_t read_utf8(std::span<const std::uint8_t> d, std::size_t& at) {
    const std::uint8_t lead = d[at++];
    // -1 marks 80h to BFh, bytes that can only continue a character.
    int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) fail("the font's Unicode table is not valid UTF-8");
    // The mask keeps the lead byte's own bits: 1Fh, 0Fh or 07h when one, two or three bytes
    // follow. C3h 87h gives 3, then 3 << 6 | 7 = C7h.
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (; more > 0; --more, ++at) {
        if (at >= d.size() || (d[at] & 0xC0) != 0x80)
            fail("the font's Unicode table is not valid UTF-8");
        c = c << 6 | (d[at] & 0x3F);
    }
    return c;
}

// One item of a glyph's entry in a font's Unicode table.
struct TableItem {
    enum Kind { character, sequence_start, end_of_glyph } kind;
    char32_t c = 0;
};

// The characters of each of `count` glyphs, item by item from `read_item`.
// A sequence (a character with combining marks) names no single CP437
// code, so only the lone characters before an entry's sequences count.
template <typename ReadItem>
std::vector<std::vector<char32_t>> read_table(std::size_t count, ReadItem read_item) {
    std::vector<std::vector<char32_t>> characters(count);
    for (auto& of_glyph : characters) {
        bool in_sequence = false;
        // Stops only at an end marker, so `read_item` must throw when the data runs out.
        for (TableItem item = read_item(); item.kind != TableItem::end_of_glyph;
             item = read_item()) {
            if (item.kind == TableItem::sequence_start) {
                // Stays set until the entry ends, so the characters of later sequences are skipped
                // too.
                in_sequence = true;
            } else if (!in_sequence) {
                of_glyph.push_back(item.c);
            }
        }
    }
    return characters;
}

[[noreturn]] void truncated_table() {
    fail("the font file is cut short in its Unicode table");
}

PsfContents parse_psf1(std::span<const std::uint8_t> d) {
    if (d.size() < psf1::header_size) fail("the font file is cut short in its header");
    const std::uint8_t mode = d[2];
    // The PSF1 header gives only a height; the width is fixed at 8.
    require_8x16(Font::width, d[3]);
    const std::size_t count = (mode & psf1::mode_512) != 0 ? 512 : 256;
    PsfContents psf{read_glyphs(d.subspan(psf1::header_size), count), {}};
    if ((mode & (psf1::mode_has_table | psf1::mode_has_sequences)) == 0) return psf;

    std::size_t at = psf1::header_size + count * glyph_bytes;
    psf.characters = read_table(count, [&] {
        // read_glyphs has shown that `at` starts within the data, and it advances only after this
        // check, so the subtraction cannot wrap below zero.
        if (d.size() - at < 2) truncated_table();
        const char32_t c = d[at] | d[at + 1] << 8;
        at += 2;
        if (c == psf1::end_of_glyph) return TableItem{TableItem::end_of_glyph};
        if (c == psf1::sequence_start) return TableItem{TableItem::sequence_start};
        return TableItem{TableItem::character, c};
    });
    return psf;
}

PsfContents parse_psf2(std::span<const std::uint8_t> d) {
    if (d.size() < psf2::header_size) fail("the font file is cut short in its header");
    const std::uint32_t header_size = le32(d, 8);
    const std::uint32_t flags = le32(d, 12);
    const std::uint32_t count = le32(d, 16);
    const std::uint32_t charsize = le32(d, 20);
    require_8x16(le32(d, 28), le32(d, 24));
    if (charsize != glyph_bytes) fail("the font's glyph size does not fit 8x16 glyphs");
    // The glyphs start where the header says, which may be past the 32 bytes known here; the upper
    // bound keeps subspan within the data.
    if (header_size < psf2::header_size || header_size > d.size()) {
        fail("the font's header size is wrong");
    }
    PsfContents psf{read_glyphs(d.subspan(header_size), count), {}};
    if ((flags & psf2::has_table) == 0) return psf;

    std::size_t at = header_size + std::size_t{count} * glyph_bytes;
    psf.characters = read_table(count, [&] {
        if (at >= d.size()) truncated_table();
        const std::uint8_t marker = d[at];
        // FEh and FFh never occur in UTF-8, so a marker cannot be mistaken for the start of a
        // character.
        if (marker == psf2::end_of_glyph || marker == psf2::sequence_start) {
            ++at;
            return TableItem{marker == psf2::end_of_glyph ? TableItem::end_of_glyph
                                                          : TableItem::sequence_start};
        }
        return TableItem{TableItem::character, read_utf8(d, at)};
    });
    return psf;
}

Font in_cp437_order(const PsfContents& psf) {
    std::array<Font::Glyph, Font::codes> glyphs{};
    // read_glyphs refuses a count of 0, so a table that was read has an entry for each glyph, even
    // if all are blank; an empty vector means no table. Glyphs past the first 256 are then
    // dropped.
    if (psf.characters.empty()) {
        if (psf.glyphs.size() < Font::codes) fail("the font has fewer than 256 glyphs");
        std::copy_n(psf.glyphs.begin(), Font::codes, glyphs.begin());
        return Font(glyphs);
    }
    std::unordered_map<char32_t, std::size_t> glyph_of;
    for (std::size_t i = 0; i < psf.characters.size(); ++i) {
        // emplace keeps an existing entry, so the first glyph to claim a character wins.
        for (char32_t c : psf.characters[i]) glyph_of.emplace(c, i);
    }
    for (int code = 0; code < Font::codes; ++code) {
        const auto found = glyph_of.find(cp437_to_unicode(static_cast<BYTE>(code)));
        // Codes not found keep the zeroed glyph, so a font with a table may hold fewer than 256
        // glyphs.
        if (found != glyph_of.end()) glyphs[code] = psf.glyphs[found->second];
    }
    return Font(glyphs);
}

bool starts_with(std::span<const std::uint8_t> data, std::span<const std::uint8_t> magic) {
    return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

}  // namespace

Font parse_psf(std::span<const std::uint8_t> data) {
    if (starts_with(data, psf2::magic)) return in_cp437_order(parse_psf2(data));
    if (starts_with(data, psf1::magic)) return in_cp437_order(parse_psf1(data));
    fail("not a PSF console font");
}

}  // namespace render
