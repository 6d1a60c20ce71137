#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "host/render/frame_image.h"
#include "host/render/png_encoder.h"
#include "host/terminal/picture.h"
#include "host/terminal/picture_png.h"
#include "host/terminal/terminal_model.h"
#include "pc/hardware/video_adapter.h"
#include "png_decode.h"

namespace host {
namespace {

TEST(Picture, FitsTheTerminalKeepingItsAspectAtTheTopLeft) {
    const struct {
        int width, height;
        TerminalSize area;
        CellPlacement place;
    } cases[] = {
        // Cells twice as high as wide unless the terminal says otherwise.
        {640, 480, {100, 30, 0, 0}, {0, 0, 80, 30}},
        {800, 600, {100, 30, 0, 0}, {0, 0, 80, 30}},
        {640, 480, {200, 30, 0, 0}, {0, 0, 80, 30}},
        {640, 480, {80, 60, 0, 0}, {0, 0, 80, 30}},
        {640, 480, {60, 20, 0, 0}, {0, 0, 53, 20}},
        // Square cells of 10x10 pixels.
        {640, 480, {100, 30, 1000, 300}, {0, 0, 40, 30}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fit_picture(c.width, c.height, c.area), c.place)
            << c.width << "x" << c.height << " in " << c.area.columns << "x" << c.area.rows;
    }
}

// The terminal type chafa finds in the environment, for one test.
class TermVariable {
  public:
    explicit TermVariable(const char* value) {
        if (const char* old = std::getenv("TERM")) saved_ = old;
        setenv("TERM", value, 1);
    }
    ~TermVariable() {
        if (saved_) {
            setenv("TERM", saved_->c_str(), 1);
        } else {
            unsetenv("TERM");
        }
    }

  private:
    std::optional<std::string> saved_;
};

render::RgbImage stripes(int width, int height) {
    render::RgbImage image{width, height, {}};
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.at(x, y)[y % 4 < 2 ? 0 : 2] = 255;
    }
    return image;
}

std::string cursor_to(int column, int row) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The picture's rows at the top left, each under the one before, the rest
// of the screen cleared in black whatever the terminal's background.
// Narrower than the terminal, a row follows the one before by a line feed;
// as wide, where a terminal may wrap at once, each is placed.
TEST(Picture, SymbolRowsArePlacedEachWhereItGoes) {
    TermVariable term("xterm-256color");
    const PicturePainter painter(true);
    for (const TerminalSize size : {TerminalSize{40, 12, 0, 0}, TerminalSize{20, 30, 0, 0}}) {
        const std::string frame = painter.compose(stripes(64, 48), size);
        const CellPlacement place = fit_picture(64, 48, size);
        const bool full_width = place.columns == size.columns;
        EXPECT_EQ(frame.find('\n') == std::string::npos, full_width) << size.columns;
        EXPECT_EQ(count(frame, "\x1b[2J"), 1u);
        TerminalModel screen(size.columns, size.rows);
        screen.write(frame);
        const TerminalModel::Cell black{" ", "", "5;16"};
        for (int y = 0; y < size.rows; ++y) {
            for (int x = 0; x < size.columns; ++x) {
                const bool inside = x < place.columns && y < place.rows;
                // The stripes are red and blue: no cell of them is black.
                EXPECT_EQ(screen.at(x, y) == black, !inside)
                    << x << "," << y << " of " << size.columns << "x" << size.rows;
            }
        }
    }
}

TEST(Picture, GraphicsImageIsPlacedOnceAboveTheLastRow) {
    TermVariable term("foot");  // sixels
    const PicturePainter painter(true);
    const TerminalSize size{40, 12, 400, 240};
    const std::string frame = painter.compose(stripes(64, 48), size);
    // Cells of 10x20 pixels; a sixel image on the last row would scroll the screen.
    const CellPlacement place = fit_picture(64, 48, {40, 11, 400, 220});
    ASSERT_NE(place, fit_picture(64, 48, size));
    const std::size_t image = frame.find("\x1bP");
    ASSERT_NE(image, std::string::npos);
    EXPECT_EQ(frame.find("\x1bP", image + 1), std::string::npos);
    EXPECT_EQ(frame.rfind(cursor_to(place.column, place.row), image),
              image - cursor_to(place.column, place.row).size());
}

// The terminal cannot scale sixels: they go at the frame's own size where
// the terminal has room, and shrink only where it has not.
TEST(Picture, SixelsAreTheFramesOwnPixelsWhereTheyFit) {
    TermVariable term("foot");
    const PicturePainter painter(true);
    const struct {
        TerminalSize size;
        const char* raster;  // the sixel image's size, as its raster attributes say
    } cases[] = {
        {{120, 40, 1200, 800}, "\"1;1;640;480"},
        {{200, 60, 2000, 1200}, "\"1;1;640;480"},
        {{40, 12, 400, 240}, "\"1;1;290;216"},  // in whole sixel bands
    };
    for (const auto& c : cases) {
        const std::string frame = painter.compose(stripes(640, 480), c.size);
        EXPECT_NE(frame.find(c.raster), std::string::npos)
            << c.size.columns << "x" << c.size.rows << ": " << frame.substr(0, 80);
    }
}

TEST(Picture, AChosenFormIsWrittenWhateverTheTerminalSays) {
    const TerminalSize size{40, 12, 400, 240};
    const struct {
        const char* term;
        PictureForm form;
        const char* starts;  // what the picture starts with, in its form
        const char* not_there;
    } cases[] = {
        {"xterm-256color", PictureForm::sixels, "\x1bP", "\xe2\x96"},
        {"xterm-256color", PictureForm::kitty, "\x1b_G", "\xe2\x96"},
        {"xterm-256color", PictureForm::iterm2, "\x1b]1337;File=", "\xe2\x96"},
        {"foot", PictureForm::symbols, "\xe2\x96", "\x1bP"},
    };
    for (const auto& c : cases) {
        TermVariable term(c.term);
        const std::string frame = PicturePainter(true, c.form).compose(stripes(64, 48), size);
        EXPECT_NE(frame.find(c.starts), std::string::npos) << c.starts;
        EXPECT_EQ(frame.find(c.not_there), std::string::npos) << c.starts;
    }
}

std::string from_base64(std::string_view text) {
    static const std::string digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int held = 0;
    for (const char c : text) {
        if (c == '=') break;
        const std::size_t digit = digits.find(c);
        if (digit == std::string::npos) throw std::runtime_error("not base64");
        bits = bits << 6 | static_cast<unsigned>(digit);
        if ((held += 6) >= 8) bytes += static_cast<char>(bits >> (held -= 8) & 0xFF);
    }
    return bytes;
}

// A gradient under fine noise, as a photograph's texture is, in 15-bit
// colours as a HiColor frame has them.
render::RgbImage textured(int width, int height) {
    render::RgbImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned hash =
                static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
            hash = (hash ^ hash >> 13) * 0x5bd1e995u;
            const int noise = static_cast<int>(hash >> 24 & 31) - 16;
            for (const int value :
                 {x * 255 / width, y * 255 / height, 255 - (x + y) * 127 / height}) {
                const int five_bits = std::clamp(value + noise, 0, 255) >> 3;
                image.pixels.push_back(static_cast<std::uint8_t>(five_bits << 3 | five_bits >> 2));
            }
        }
    }
    return image;
}

// A picture whose fast file is small goes as the recorder's file, at once;
// a textured one, whose bytes are many on the line, compressed harder, its
// pixels the same.
TEST(Picture, ATexturedPictureIsSentSmallerThanTheRecordersFile) {
    const render::RgbImage smooth = stripes(800, 600);
    EXPECT_EQ(picture_png(smooth), render::encode_png(smooth));
    const render::RgbImage texture = textured(800, 600);
    const std::string recorded = render::encode_png(texture);
    const std::string sent = picture_png(texture);
    EXPECT_LT(sent.size(), recorded.size() * 8 / 10) << sent.size() << " of " << recorded.size();
    EXPECT_TRUE(testing_support::decode_png(sent).pixels == texture.pixels);
}

// `video` in the HiColor `mode`, each pixel differs from its neighbours
// in each component.
void fill_hicolor_screen(pc::VideoAdapter& video, WORD mode) {
    EXPECT_TRUE(video.set_vbe_mode(mode));
    for (WORD bank = 0; bank < pc::VideoAdapter::banks; ++bank) {
        video.set_bank(bank);
        BYTE* window = *video.window();
        for (std::size_t i = 0; i < pc::VideoAdapter::window_size; ++i) {
            window[i] = static_cast<BYTE>(i * 37 + bank * 11 + (i >> 9));
        }
    }
}

// The payload of each kitty command or the iTerm2 file in `frame`, joined,
// decoded from base64; and what comes before the first.
struct SentImage {
    std::string before;
    std::string file;
};

SentImage sent_image(const std::string& frame, PictureForm form) {
    SentImage sent;
    const std::string start = form == PictureForm::kitty ? "\x1b_G" : "\x1b]1337;File=";
    const std::string end = form == PictureForm::kitty ? "\x1b\\" : "\a";
    std::string data;
    for (std::size_t at = frame.find(start); at != std::string::npos; at = frame.find(start, at)) {
        if (sent.before.empty()) sent.before = frame.substr(0, at);
        const std::size_t payload = frame.find(form == PictureForm::kitty ? ';' : ':', at) + 1;
        at = frame.find(end, payload);
        data += frame.substr(payload, at - payload);
    }
    sent.file = from_base64(data);
    return sent;
}

// The terminal gets the screen's own pixels, as the recorder's PNG file
// holds them, over the cells a scaled picture would take.
TEST(Picture, KittyAndIterm2GetTheFrameAtItsOwnSize) {
    const TerminalSize size{120, 40, 1200, 800};
    for (const WORD mode : {0x110, 0x113}) {
        pc::VideoAdapter video;
        fill_hicolor_screen(video, mode);
        const render::RgbImage frame = render::frame_image(video);
        const CellPlacement place = fit_picture(frame.width, frame.height, {120, 39, 1200, 780});
        for (const PictureForm form : {PictureForm::kitty, PictureForm::iterm2}) {
            TermVariable term("xterm-256color");
            const std::string written = PicturePainter(true, form).compose(frame, size);
            const SentImage sent = sent_image(written, form);
            const render::RgbImage decoded = testing_support::decode_png(sent.file);
            const render::RgbImage recorded =
                testing_support::decode_png(render::encode_png(frame));
            EXPECT_EQ(decoded.width, recorded.width);
            EXPECT_EQ(decoded.height, recorded.height);
            EXPECT_TRUE(decoded.pixels == recorded.pixels) << mode;
            EXPECT_TRUE(decoded.pixels == frame.pixels) << mode;
            EXPECT_TRUE(sent.before.ends_with(cursor_to(place.column, place.row))) << mode;
            const std::string cells = form == PictureForm::kitty
                                          ? ",c=" + std::to_string(place.columns) +
                                                ",r=" + std::to_string(place.rows) + ","
                                          : ";width=" + std::to_string(place.columns) +
                                                ";height=" + std::to_string(place.rows) +
                                                ";preserveAspectRatio=0:";
            EXPECT_NE(written.find(cells), std::string::npos) << cells;
        }
    }
}

// Where the cells' pixels are not known, neither is the placement's
// aspect: iTerm2 keeps the picture's own within it.
TEST(Picture, Iterm2KeepsTheAspectWhereTheCellsAreGuessed) {
    TermVariable term("xterm-256color");
    const std::string written =
        PicturePainter(true, PictureForm::iterm2).compose(stripes(64, 48), {40, 12, 0, 0});
    EXPECT_NE(written.find(";preserveAspectRatio=1:"), std::string::npos);
}

TEST(Picture, SixelsStayWithinTheLargestPictureTheTerminalSays) {
    TermVariable term("xterm");
    TerminalGraphics graphics;
    graphics.form = PictureForm::sixels;
    graphics.sixel_width = 320;
    graphics.sixel_height = 240;
    const PicturePainter painter(true, PictureForm::best, Colours::automatic, graphics);
    const std::string frame = painter.compose(stripes(640, 480), {120, 40, 1200, 800});
    EXPECT_NE(frame.find("\"1;1;320;240"), std::string::npos) << frame.substr(0, 80);
}

TEST(Picture, SixelsGetAnAdaptivePaletteOfTheColourRegisters) {
    // xterm's description has 8 colours; its sixels have a palette of their own.
    TermVariable term("xterm");
    const auto registers_set = [](int registers, Colours colours) {
        TerminalGraphics graphics;
        graphics.form = PictureForm::sixels;
        graphics.colour_registers = registers;
        const PicturePainter painter(true, PictureForm::best, colours, graphics);
        const std::string frame = painter.compose(textured(320, 240), {120, 40, 1200, 800});
        std::set<std::string> set;
        for (auto at = frame.find('#'); at != std::string::npos; at = frame.find('#', at + 1)) {
            const std::size_t end = frame.find_first_not_of("0123456789", at + 1);
            if (frame.compare(end, 3, ";2;") == 0) set.insert(frame.substr(at, end - at));
        }
        return set.size();
    };
    EXPECT_GT(registers_set(0, Colours::automatic), 64u);  // not said: 256
    EXPECT_GT(registers_set(1024, Colours::automatic), 64u);
    EXPECT_LE(registers_set(16, Colours::automatic), 16u);
    EXPECT_LE(registers_set(1024, Colours::c8), 8u);
}

}  // namespace
}  // namespace host
