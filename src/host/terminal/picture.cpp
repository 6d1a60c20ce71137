#include "host/terminal/picture.h"

#include <chafa.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "host/terminal/image_protocols.h"
#include "host/terminal/picture_png.h"
#include "host/terminal/symbol_rows.h"
#include "host/terminal/terminfo.h"
#include "host/terminal/tmux_client.h"

namespace host {

namespace {

struct CanvasUnref {
    void operator()(ChafaCanvas* canvas) const { chafa_canvas_unref(canvas); }
};
struct SymbolMapUnref {
    void operator()(ChafaSymbolMap* map) const { chafa_symbol_map_unref(map); }
};
struct StringFree {
    void operator()(GString* text) const { g_string_free(text, TRUE); }
};

constexpr float default_cell_aspect = 0.5F;  // width over height of a cell

ChafaTermInfo* detect_terminal() {
    gchar** environment = g_get_environ();
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
    g_strfreev(environment);
    return info;
}

ChafaPixelMode best_pixel_mode(const ChafaTermInfo* info) {
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
        return CHAFA_PIXEL_MODE_KITTY;
    }
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) {
        return CHAFA_PIXEL_MODE_ITERM2;
    }
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return CHAFA_PIXEL_MODE_SIXELS;
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

ChafaPixelMode chosen_pixel_mode(PictureForm form) {
    switch (form) {
        case PictureForm::best:
        case PictureForm::symbols:
            return CHAFA_PIXEL_MODE_SYMBOLS;
        case PictureForm::sixels:
            return CHAFA_PIXEL_MODE_SIXELS;
        case PictureForm::kitty:
            return CHAFA_PIXEL_MODE_KITTY;
        case PictureForm::iterm2:
            return CHAFA_PIXEL_MODE_ITERM2;
    }
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

// The richest colours the terminal shows, as chafa knows the terminal, the
// terminal's name says (`direct`) or its terminfo description says.
ChafaCanvasMode best_canvas_mode(const ChafaTermInfo* info, bool direct) {
    if (direct || chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT) ||
        terminfo_direct_colour()) {
        return CHAFA_CANVAS_MODE_TRUECOLOR;
    }
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) {
        return CHAFA_CANVAS_MODE_INDEXED_256;
    }
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16)) {
        return CHAFA_CANVAS_MODE_INDEXED_16;
    }
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_8)) {
        return CHAFA_CANVAS_MODE_INDEXED_8;
    }
    return CHAFA_CANVAS_MODE_FGBG;
}

// The background of the cells around the picture: black, as the text
// screen's, in the colours the canvas has.
const char* black_background(ChafaCanvasMode mode) {
    switch (mode) {
        case CHAFA_CANVAS_MODE_TRUECOLOR:
        case CHAFA_CANVAS_MODE_INDEXED_256:
        case CHAFA_CANVAS_MODE_INDEXED_240:
            return "\x1b[48;5;16m";
        case CHAFA_CANVAS_MODE_FGBG:
        case CHAFA_CANVAS_MODE_FGBG_BGFG:
            return "";
        default:
            return "\x1b[40m";
    }
}

ChafaCanvasMode chosen_canvas_mode(Colours colours, const ChafaTermInfo* info, bool direct) {
    switch (colours) {
        case Colours::automatic:
            return best_canvas_mode(info, direct);
        case Colours::full:
            return CHAFA_CANVAS_MODE_TRUECOLOR;
        case Colours::c256:
            return CHAFA_CANVAS_MODE_INDEXED_256;
        case Colours::c16:
            return CHAFA_CANVAS_MODE_INDEXED_16;
        case Colours::c8:
            return CHAFA_CANVAS_MODE_INDEXED_8;
        case Colours::c2:
            return CHAFA_CANVAS_MODE_FGBG;
    }
    return best_canvas_mode(info, direct);
}

// Sixels carry a palette of their own in the terminal's colour registers,
// whatever colours it has for text: chafa's adaptive palette of 256 for a
// terminal with that many (or that does not say), else the fixed one of the
// most colours the registers hold; at most the chosen colours.
ChafaCanvasMode sixel_canvas_mode(Colours colours, int registers) {
    int wanted = 256;
    if (colours == Colours::c16) wanted = 16;
    if (colours == Colours::c8) wanted = 8;
    if (colours == Colours::c2) wanted = 2;
    const int count = std::min(wanted, registers > 0 ? registers : 256);
    if (count >= 256) return CHAFA_CANVAS_MODE_TRUECOLOR;
    if (count >= 16) return CHAFA_CANVAS_MODE_INDEXED_16;
    if (count >= 8) return CHAFA_CANVAS_MODE_INDEXED_8;
    return CHAFA_CANVAS_MODE_FGBG;
}

bool cell_pixels_known(const TerminalSize& size) {
    return size.pixel_width > 0 && size.pixel_height > 0;
}

// The cells of `place` that a picture of `image`'s own size covers, where
// it fits there: sixels are drawn by the terminal pixel for pixel, so the
// HiColor frame is sent as it is, never scaled up into more data.
CellPlacement at_own_size(const CellPlacement& place, const render::RgbImage& image,
                          const TerminalSize& size) {
    const int cell_width = std::max(1, size.pixel_width / size.columns);
    const int cell_height = std::max(1, size.pixel_height / size.rows);
    CellPlacement own = place;
    own.columns = std::clamp((image.width + cell_width / 2) / cell_width, 1, place.columns);
    own.rows = std::clamp((image.height + cell_height / 2) / cell_height, 1, place.rows);
    return own;
}

// `place` made no larger than `width` x `height` pixels, the largest sixel
// picture the terminal draws (it cuts off the rest), keeping the aspect.
CellPlacement within_pixels(const CellPlacement& place, const render::RgbImage& image,
                            const TerminalSize& size, int width, int height) {
    const int cell_width = std::max(1, size.pixel_width / size.columns);
    const int cell_height = std::max(1, size.pixel_height / size.rows);
    TerminalSize largest;
    largest.columns = std::clamp(width / cell_width, 1, place.columns);
    largest.rows = std::clamp(height / cell_height, 1, place.rows);
    largest.pixel_width = largest.columns * cell_width;
    largest.pixel_height = largest.rows * cell_height;
    if (largest.columns == place.columns && largest.rows == place.rows) return place;
    CellPlacement smaller = fit_picture(image.width, image.height, largest);
    smaller.column = place.column;
    smaller.row = place.row;
    return smaller;
}

// Appends what one of chafa's sequence writers writes.
template <typename Emit>
void append_sequence(std::string& out, Emit emit) {
    gchar buffer[CHAFA_TERM_SEQ_LENGTH_MAX];
    out.append(buffer, emit(buffer) - buffer);
}

}  // namespace

CellPlacement fit_picture(int width, int height, const TerminalSize& area) {
    const float cell_aspect = cell_pixels_known(area)
                                  ? (static_cast<float>(area.pixel_width) / area.columns) /
                                        (static_cast<float>(area.pixel_height) / area.rows)
                                  : default_cell_aspect;
    gint columns = area.columns;
    gint rows = area.rows;
    chafa_calc_canvas_geometry(width, height, &columns, &rows, cell_aspect, TRUE, FALSE);
    return {0, 0, columns, rows};
}

void PicturePainter::Unref::operator()(ChafaTermInfo* info) const {
    chafa_term_info_unref(info);
}
void PicturePainter::Unref::operator()(ChafaCanvasConfig* config) const {
    chafa_canvas_config_unref(config);
}

PicturePainter::PicturePainter(bool utf8, PictureForm form, Colours colours,
                               const TerminalGraphics& graphics)
    : term_(detect_terminal()),
      config_(chafa_canvas_config_new()),
      kitty_placement_(graphics.kitty_placement),
      colours_(colours),
      colour_registers_(graphics.colour_registers),
      sixel_width_(graphics.sixel_width),
      sixel_height_(graphics.sixel_height) {
    const ChafaCanvasMode canvas = chosen_canvas_mode(colours, term_.get(), graphics.direct_colour);
    chafa_canvas_config_set_canvas_mode(config_.get(), canvas);
    if (colours == Colours::automatic && canvas == CHAFA_CANVAS_MODE_INDEXED_256 && inside_tmux()) {
        notice_ =
            "inside tmux the pictures have 256 colours; COLORTERM=truecolor or --colors=full "
            "gives them all, where the terminal outside takes them";
    }
    // The best form is what the terminal said, else what chafa knows of it,
    // asked before its description is supplemented with the sequences of
    // every form.
    const PictureForm decided = form != PictureForm::best ? form : graphics.form;
    chafa_canvas_config_set_pixel_mode(config_.get(), decided == PictureForm::best
                                                          ? best_pixel_mode(term_.get())
                                                          : chosen_pixel_mode(decided));
    // A form or colours that chafa does not know the terminal for, chosen,
    // said by the terminal or read from terminfo, are written in chafa's own
    // sequences for them.
    const bool beyond_chafa =
        decided != PictureForm::best || colours != Colours::automatic ||
        (canvas == CHAFA_CANVAS_MODE_TRUECOLOR &&
         !chafa_term_info_have_seq(term_.get(), CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT));
    if (beyond_chafa) {
        const std::unique_ptr<ChafaTermInfo, Unref> fallback(
            chafa_term_db_get_fallback_info(chafa_term_db_get_default()));
        chafa_term_info_supplement(term_.get(), fallback.get());
    }
    std::unique_ptr<ChafaSymbolMap, SymbolMapUnref> symbols(chafa_symbol_map_new());
    chafa_symbol_map_add_by_tags(
        symbols.get(),
        utf8 ? static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE)
             : CHAFA_SYMBOL_TAG_ASCII);
    chafa_canvas_config_set_symbol_map(config_.get(), symbols.get());
}

PicturePainter::~PicturePainter() = default;

std::string PicturePainter::removal() const {
    return chafa_canvas_config_get_pixel_mode(config_.get()) == CHAFA_PIXEL_MODE_KITTY
               ? kitty_removal(kitty_placement_)
               : std::string();
}

std::string PicturePainter::compose(const render::RgbImage& image, const TerminalSize& size) const {
    const ChafaPixelMode mode = chafa_canvas_config_get_pixel_mode(config_.get());
    const bool symbols = mode == CHAFA_PIXEL_MODE_SYMBOLS;
    // A graphics image reaching the last row would scroll the screen.
    TerminalSize area = size;
    if (!symbols && area.rows > 1) {
        area.pixel_height -= area.pixel_height / area.rows;
        --area.rows;
    }
    CellPlacement place = fit_picture(image.width, image.height, area);
    if (mode == CHAFA_PIXEL_MODE_SIXELS && cell_pixels_known(size)) {
        place = at_own_size(place, image, size);
        if (sixel_width_ > 0 && sixel_height_ > 0) {
            place = within_pixels(place, image, size, sixel_width_, sixel_height_);
        }
    }

    ChafaTermInfo* term = term_.get();
    std::string frame;
    const auto reset = [&](gchar* b) { return chafa_term_info_emit_reset_attributes(term, b); };
    const auto cursor_to = [&](std::string& out, int row) {
        append_sequence(out, [&](gchar* b) {
            return chafa_term_info_emit_cursor_to_pos(term, b, place.column, row);
        });
    };
    append_sequence(frame, reset);
    // Cleared in black whatever the terminal's own background.
    frame += black_background(chafa_canvas_config_get_canvas_mode(config_.get()));
    append_sequence(frame, [&](gchar* b) { return chafa_term_info_emit_clear(term, b); });
    append_sequence(frame, reset);
    if (mode == CHAFA_PIXEL_MODE_KITTY || mode == CHAFA_PIXEL_MODE_ITERM2) {
        // The picture at its own size, compressed: the terminal scales it
        // to the cells.
        const std::string png = picture_png(image);
        cursor_to(frame, place.row);
        // Where the cells' pixels are guessed, so is the placement's aspect.
        if (mode == CHAFA_PIXEL_MODE_ITERM2) {
            frame += iterm2_image(png, place.columns, place.rows, !cell_pixels_known(size));
        } else if (kitty_placement_ != KittyPlacement::placeholders) {
            frame += kitty_image(png, place.columns, place.rows, kitty_placement_);
        } else {
            // Sent once through tmux, shown where the cells of its
            // placeholders are, which tmux keeps in the pane as text.
            place.rows = std::min(place.rows, kitty_placeholder_rows);
            frame += kitty_image(png, place.columns, place.rows, kitty_placement_);
            for (int row = 0; row < place.rows; ++row) {
                cursor_to(frame, place.row + row);
                frame += kitty_placeholder_row(row, place.columns);
            }
        }
        append_sequence(frame, reset);
        return frame;
    }

    std::unique_ptr<ChafaCanvasConfig, Unref> config(chafa_canvas_config_copy(config_.get()));
    if (mode == CHAFA_PIXEL_MODE_SIXELS) {
        chafa_canvas_config_set_canvas_mode(config.get(),
                                            sixel_canvas_mode(colours_, colour_registers_));
    }
    chafa_canvas_config_set_geometry(config.get(), place.columns, place.rows);
    if (cell_pixels_known(size)) {
        chafa_canvas_config_set_cell_geometry(config.get(), size.pixel_width / size.columns,
                                              size.pixel_height / size.rows);
    }
    std::unique_ptr<ChafaCanvas, CanvasUnref> canvas(chafa_canvas_new(config.get()));
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGB8, image.pixels.data(), image.width,
                                 image.height, image.width * 3);
    // A row after the first starts where a carriage return and a line feed
    // take the cursor, unless the picture is as wide as the terminal: one
    // that wraps at once would be on the next row already.
    const auto to_row = [&](std::string& out, int y) {
        if (y > 0 && place.column + place.columns < size.columns) {
            out += "\r\n";
        } else {
            cursor_to(out, place.row + y);
        }
    };
    if (symbols) {
        if (const std::optional<std::string> rows = symbol_rows(canvas.get(), term, to_row)) {
            frame += *rows;
            append_sequence(frame, reset);
            return frame;
        }
    }
    const std::unique_ptr<GString, StringFree> printed(chafa_canvas_print(canvas.get(), term));
    frame.reserve(frame.size() + printed->len + place.rows * 16);
    // chafa ends rows with a bare line feed, which need not go back to the
    // first column: each row starts as above instead.
    std::string_view rows(printed->str, printed->len);
    for (int row = 0; !rows.empty(); ++row) {
        to_row(frame, row);
        const std::size_t end = symbols ? rows.find('\n') : std::string_view::npos;
        frame.append(rows.substr(0, end));
        rows.remove_prefix(end == std::string_view::npos ? rows.size() : end + 1);
    }
    append_sequence(frame, reset);
    return frame;
}

}  // namespace host
