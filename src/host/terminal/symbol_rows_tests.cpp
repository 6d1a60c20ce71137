/*
 * Draws a computed picture on real chafa canvases, then plays chafa's printing and the result of
 * symbol_rows() into two terminal models, which must agree cell by cell although the second text
 * is shorter. Comparing what is shown, and not the bytes, leaves the two free to use different
 * sequences. The refusals are tested apart, with two-colour modes and with a terminal description
 * that lacks the sequences.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/terminal/symbol_rows.h"
#include "host/terminal/terminal_model.h"

namespace host {
namespace {

constexpr int columns = 40;
constexpr int rows = 12;

// One deleter serves all the handles here, as the pointer's type selects the overload that
// releases it.
struct Unref {
    void operator()(ChafaCanvas* canvas) const { chafa_canvas_unref(canvas); }
    void operator()(ChafaCanvasConfig* config) const { chafa_canvas_config_unref(config); }
    void operator()(ChafaSymbolMap* map) const { chafa_symbol_map_unref(map); }
    void operator()(ChafaTermInfo* term) const { chafa_term_info_unref(term); }
    void operator()(GString* text) const { g_string_free(text, TRUE); }
};

// Detail in every cell, runs of one colour, and cells of one colour (all
// background) beside each other: each kind of change of colours.
std::vector<std::uint8_t> picture(int width, int height) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // At width 160, pixels 81 to 159 of a row are flat. Their colour alternates every
            // eight rows between 0, 20, 40 and 200, 220, 240, and eight pixel rows of the 96 make
            // one of the 12 rows of cells.
            const bool flat = x > width / 2;
            // The sum in int stays near 11 million for this picture; the product is unsigned, so
            // it wraps in a defined way and gives the same pixels on each run.
            unsigned hash = static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u;
            for (int c = 0; c < 3; ++c) {
                pixels.push_back(static_cast<std::uint8_t>(flat ? (y / 8 % 2) * 200 + c * 20
                                                                : (hash >> (8 * c)) & 0xFF));
            }
        }
    }
    return pixels;
}

std::unique_ptr<ChafaCanvas, Unref> canvas_of(ChafaCanvasMode mode) {
    std::unique_ptr<ChafaSymbolMap, Unref> symbols(chafa_symbol_map_new());
    // With spaces allowed, a cell of one colour can come out as background alone, the case in
    // which symbol_rows() skips the foreground.
    chafa_symbol_map_add_by_tags(
        symbols.get(),
        static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
    std::unique_ptr<ChafaCanvasConfig, Unref> config(chafa_canvas_config_new());
    chafa_canvas_config_set_canvas_mode(config.get(), mode);
    chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
    chafa_canvas_config_set_geometry(config.get(), columns, rows);
    std::unique_ptr<ChafaCanvas, Unref> canvas(chafa_canvas_new(config.get()));
    const std::vector<std::uint8_t> pixels = picture(160, 96);
    // The last argument is the length of a pixel row in bytes, three for each pixel.
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGB8, pixels.data(), 160, 96, 160 * 3);
    return canvas;
}

// The fallback description does not depend on the terminal the tests are run in.
std::unique_ptr<ChafaTermInfo, Unref> every_sequence() {
    return std::unique_ptr<ChafaTermInfo, Unref>(
        chafa_term_db_get_fallback_info(chafa_term_db_get_default()));
}

// A fresh model of the canvas's size each time, so that cells line up and no colours are left from
// an earlier text.
TerminalModel shown(const std::string& bytes) {
    TerminalModel terminal(columns, rows);
    terminal.write(bytes);
    return terminal;
}

// Row 0 needs no move, as a fresh model starts there.
const auto next_row = [](std::string& out, int y) {
    if (y > 0) out += "\r\n";
};

// The person sees what chafa's own printing shows, in fewer bytes, in each
// mode of colours the picture takes.
TEST(SymbolRows, ShowWhatChafaPrintsInFewerBytes) {
    const auto term = every_sequence();
    for (const ChafaCanvasMode mode :
         {CHAFA_CANVAS_MODE_TRUECOLOR, CHAFA_CANVAS_MODE_INDEXED_256, CHAFA_CANVAS_MODE_INDEXED_240,
          CHAFA_CANVAS_MODE_INDEXED_16, CHAFA_CANVAS_MODE_INDEXED_8}) {
        const auto canvas = canvas_of(mode);
        const std::unique_ptr<GString, Unref> printed(chafa_canvas_print(canvas.get(), term.get()));
        // chafa's rows end in a line feed, which a terminal sends back to
        // the first column as well.
        std::string chafas;
        for (std::size_t i = 0; i < printed->len; ++i) {
            if (printed->str[i] == '\n') chafas += '\r';
            chafas += printed->str[i];
        }
        const std::optional<std::string> ours = symbol_rows(canvas.get(), term.get(), next_row);
        // Asserted, not just expected, because the value is dereferenced below.
        ASSERT_TRUE(ours) << mode;
        const TerminalModel expected = shown(chafas);
        const TerminalModel seen = shown(*ours);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                // Stops at the first differing cell, where one wrong colour carried on could
                // otherwise report up to 480.
                ASSERT_EQ(seen.at(x, y), expected.at(x, y))
                    << "mode " << mode << " at " << x << "," << y;
            }
        }
        EXPECT_LT(ours->size(), printed->len) << mode;
    }
}

// Two colours, or no sequence for the mode's colours: chafa's printing.
TEST(SymbolRows, LeaveToChafaWhatTheyCannotWrite) {
    for (const ChafaCanvasMode mode : {CHAFA_CANVAS_MODE_FGBG, CHAFA_CANVAS_MODE_FGBG_BGFG}) {
        // The temporary canvas and description live to the end of the full expression, so the raw
        // pointers hold during the call.
        EXPECT_FALSE(symbol_rows(canvas_of(mode).get(), every_sequence().get(), next_row)) << mode;
    }
    // A new description has no sequences, so even a mode that sequences_of() covers is refused.
    const std::unique_ptr<ChafaTermInfo, Unref> bare(chafa_term_info_new());
    EXPECT_FALSE(symbol_rows(canvas_of(CHAFA_CANVAS_MODE_TRUECOLOR).get(), bare.get(), next_row));
}

}  // namespace
}  // namespace host
