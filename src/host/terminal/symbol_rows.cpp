/*
 * Walks a chafa canvas cell by cell and appends each character as UTF-8, preceded by a colour
 * sequence only where the colours last sent would show the cell wrongly. The canvas mode selects
 * the sequences, and the terminal's description must have them before the walk starts. The last
 * colours sent are the state that runs through the whole walk. A cell that cannot be written this
 * way ends it with nullopt, and the text built so far is dropped.
 */
#include "host/terminal/symbol_rows.h"

namespace host {

namespace {

// Raw colours count from 0, which leaves -1 free for both uses: `transparent` is compared with
// what chafa reports for a cell, `unchanged` tells set_colours() which colour to leave out.
constexpr int transparent = -1;
constexpr int unchanged = -1;

using PenSequence = gchar* (*)(const ChafaTermInfo*, gchar*, guint8);
using PensSequence = gchar* (*)(const ChafaTermInfo*, gchar*, guint8, guint8);

// A canvas mode's colour sequences: of the foreground, the background and
// both, as the terminal's description has them; direct colours are written
// as their red, green and blue, the others as pens of the palette.
struct ColourSequences {
    ChafaTermSeq fg;
    ChafaTermSeq bg;
    ChafaTermSeq both;
    PenSequence fg_pen;  // none for direct colours
    PenSequence bg_pen;
    PensSequence both_pens;
};

std::optional<ColourSequences> sequences_of(ChafaCanvasMode mode) {
    switch (mode) {
        case CHAFA_CANVAS_MODE_TRUECOLOR:
            return ColourSequences{CHAFA_TERM_SEQ_SET_COLOR_FG_DIRECT,
                                   CHAFA_TERM_SEQ_SET_COLOR_BG_DIRECT,
                                   CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT,
                                   nullptr,
                                   nullptr,
                                   nullptr};
        // Both modes number their pens in the 256-colour palette, so one set of sequences serves
        // them.
        case CHAFA_CANVAS_MODE_INDEXED_256:
        case CHAFA_CANVAS_MODE_INDEXED_240:
            return ColourSequences{
                CHAFA_TERM_SEQ_SET_COLOR_FG_256,       CHAFA_TERM_SEQ_SET_COLOR_BG_256,
                CHAFA_TERM_SEQ_SET_COLOR_FGBG_256,     chafa_term_info_emit_set_color_fg_256,
                chafa_term_info_emit_set_color_bg_256, chafa_term_info_emit_set_color_fgbg_256};
        case CHAFA_CANVAS_MODE_INDEXED_16:
            return ColourSequences{
                CHAFA_TERM_SEQ_SET_COLOR_FG_16,       CHAFA_TERM_SEQ_SET_COLOR_BG_16,
                CHAFA_TERM_SEQ_SET_COLOR_FGBG_16,     chafa_term_info_emit_set_color_fg_16,
                chafa_term_info_emit_set_color_bg_16, chafa_term_info_emit_set_color_fgbg_16};
        case CHAFA_CANVAS_MODE_INDEXED_8:
            return ColourSequences{
                CHAFA_TERM_SEQ_SET_COLOR_FG_8,       CHAFA_TERM_SEQ_SET_COLOR_BG_8,
                CHAFA_TERM_SEQ_SET_COLOR_FGBG_8,     chafa_term_info_emit_set_color_fg_8,
                chafa_term_info_emit_set_color_bg_8, chafa_term_info_emit_set_color_fgbg_8};
        default:
            return std::nullopt;  // the two-colour modes, the mixed 16/8
    }
}

// Direct colours are packed as 0xRRGGBB, and the cast keeps the low eight bits: for 0x12AB34 the
// shift by 16 gives 0x12, and the shift by 8 gives 0x12AB, cut to 0xAB.
guint8 red(int colour) {
    return static_cast<guint8>(colour >> 16);
}
guint8 green(int colour) {
    return static_cast<guint8>(colour >> 8);
}
guint8 blue(int colour) {
    return static_cast<guint8>(colour);
}

// Appends the sequence that sets `fg`, `bg` or both; the other unchanged.
void set_colours(std::string& out, ChafaTermInfo* term, const ColourSequences& sequences, int fg,
                 int bg) {
    gchar buffer[CHAFA_TERM_SEQ_LENGTH_MAX];
    gchar* end = buffer;
    const auto pen = [](int colour) { return static_cast<guint8>(colour); };
    // A mode without pen functions is a direct one. At most one colour may be `unchanged`: with
    // both, the background would be sent as -1, which is 0xFF in each of its three parts.
    if (sequences.fg_pen == nullptr) {
        if (fg == unchanged) {
            end = chafa_term_info_emit_set_color_bg_direct(term, buffer, red(bg), green(bg),
                                                           blue(bg));
        } else if (bg == unchanged) {
            end = chafa_term_info_emit_set_color_fg_direct(term, buffer, red(fg), green(fg),
                                                           blue(fg));
        } else {
            end = chafa_term_info_emit_set_color_fgbg_direct(
                term, buffer, red(fg), green(fg), blue(fg), red(bg), green(bg), blue(bg));
        }
    } else if (fg == unchanged) {
        end = sequences.bg_pen(term, buffer, pen(bg));
    } else if (bg == unchanged) {
        end = sequences.fg_pen(term, buffer, pen(fg));
    } else {
        end = sequences.both_pens(term, buffer, pen(fg), pen(bg));
    }
    // The emit functions return the position after their last byte, so the length comes from the
    // pointers and not from a terminator.
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

// g_unichar_to_utf8() writes at most six bytes and returns how many, without a terminator.
void append_utf8(std::string& out, gunichar c) {
    char buffer[6];
    out.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(c, buffer)));
}

}  // namespace

std::optional<std::string> symbol_rows(ChafaCanvas* canvas, ChafaTermInfo* term,
                                       const std::function<void(std::string&, int)>& to_row) {
    // Peeking takes no reference: the config stays the canvas's and is not released here.
    const ChafaCanvasConfig* config = chafa_canvas_peek_config(canvas);
    const ChafaCanvasMode mode = chafa_canvas_config_get_canvas_mode(config);
    const std::optional<ColourSequences> sequences = sequences_of(mode);
    // Any of the three may be needed at some cell, so all are checked before a byte is written.
    if (!sequences || !chafa_term_info_have_seq(term, sequences->fg) ||
        !chafa_term_info_have_seq(term, sequences->bg) ||
        !chafa_term_info_have_seq(term, sequences->both)) {
        return std::nullopt;
    }
    gint columns = 0;
    gint rows = 0;
    chafa_canvas_config_get_geometry(config, &columns, &rows);
    std::string out;
    // No cell that passes the check below has -1 as a colour it shows, so the first cell sets the
    // background and the first character other than a space sets the foreground.
    int fg = transparent;  // the terminal's, as set last: none yet
    int bg = transparent;
    for (int y = 0; y < rows; ++y) {
        to_row(out, y);
        for (int x = 0; x < columns; ++x) {
            const gunichar c = chafa_canvas_get_char_at(canvas, x, y);
            gint cell_fg = 0;
            gint cell_bg = 0;
            chafa_canvas_get_raw_colors_at(canvas, x, y, &cell_fg, &cell_bg);
            // A space's own foreground is not seen, so it may even be transparent without ending
            // the walk.
            const bool shows_fg = c != ' ';
            if ((shows_fg && cell_fg == transparent) || cell_bg == transparent) return std::nullopt;
            // Take 'A' in 5 on 0, a space in 7 on 0, then 'B' in 5 on 0: 'A' sends both colours
            // and the other two send none, because the space leaves `fg` at 5.
            const bool new_fg = shows_fg && cell_fg != fg;
            const bool new_bg = cell_bg != bg;
            if (new_fg || new_bg) {
                set_colours(out, term, *sequences, new_fg ? cell_fg : unchanged,
                            new_bg ? cell_bg : unchanged);
            }
            if (new_fg) fg = cell_fg;
            bg = cell_bg;
            append_utf8(out, c);
        }
    }
    return out;
}

}  // namespace host
