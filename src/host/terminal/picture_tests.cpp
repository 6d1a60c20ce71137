#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "host/terminal/picture.h"

namespace host {
namespace {

TEST(Picture, FitsTheTerminalKeepingItsAspectInTheMiddle) {
    const struct {
        int width, height;
        TerminalSize area;
        CellPlacement place;
    } cases[] = {
        // Cells twice as high as wide unless the terminal says otherwise.
        {640, 480, {100, 30, 0, 0}, {10, 0, 80, 30}},
        {800, 600, {100, 30, 0, 0}, {10, 0, 80, 30}},
        {640, 480, {200, 30, 0, 0}, {60, 0, 80, 30}},
        {640, 480, {80, 60, 0, 0}, {0, 15, 80, 30}},
        {640, 480, {60, 20, 0, 0}, {3, 0, 53, 20}},
        // Square cells of 10x10 pixels.
        {640, 480, {100, 30, 1000, 300}, {30, 0, 40, 30}},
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

TEST(Picture, SymbolRowsArePlacedEachWhereItGoes) {
    TermVariable term("xterm-256color");
    const PicturePainter painter(true);
    const TerminalSize size{40, 12, 0, 0};
    const std::string frame = painter.compose(stripes(64, 48), size);
    const CellPlacement place = fit_picture(64, 48, size);
    ASSERT_GT(place.column, 0);
    // A line feed would not go back to the first column.
    EXPECT_EQ(frame.find('\n'), std::string::npos);
    for (int row = 0; row < place.rows; ++row) {
        EXPECT_EQ(count(frame, cursor_to(place.column, place.row + row)), 1u) << "row " << row;
    }
    EXPECT_EQ(count(frame, "\x1b[2J"), 1u);
    EXPECT_NE(frame.find("\xe2\x96"), std::string::npos) << "no block symbols";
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

}  // namespace
}  // namespace host
