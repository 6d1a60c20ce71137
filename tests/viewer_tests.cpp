// The viewer end to end on a fresh machine: start-up screen, menu, header
// screen, and the ways the program ends.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "host/operand/operand_plan.h"
#include "viewer_harness.h"

namespace {

using namespace testing_support::keys;
using testing_support::farewell;
using testing_support::run_viewer;
using testing_support::ScratchDir;
using testing_support::Screen;
using testing_support::tga_header;
using testing_support::ViewerRun;

// The length is given because the string begins with a zero byte, where a plain C string would
// end. Zero followed by a scan code is how an extended key arrives.
const std::string arrow_down("\0\x50", 2);

std::string tga(std::uint16_t width, std::uint16_t height, std::uint8_t bits = 24,
                std::uint8_t descriptor = tga::origin_at_top) {
    // This is a header with no pixel data behind it, enough for the menu and the header screen.
    return tga_header(
        {.width = width, .height = height, .bits_per_pixel = bits, .descriptor = descriptor});
}

// Files A000.TGA, A001.TGA, ... in a fresh directory.
void many_files(const ScratchDir& dir, int count) {
    for (int i = 0; i < count; ++i) {
        char name[16];
        // Three digits with leading zeros make the order of the names the order of the numbers,
        // which the menu tests rely on to find entry i.
        std::snprintf(name, sizeof name, "a%03d.tga", i);
        dir.write(name, tga(1, 1));
    }
}

std::string open_first(const ScratchDir& dir) {
    // The first return ends the path line, the second takes the entry highlighted when the menu
    // opens.
    return dir.typed() + ret + ret;
}

TEST(StartupScreen, TitleAndPromptInTheirPlacesAndColours) {
    ViewerRun run = run_viewer("");
    // With no keys at all the run ends at the first prompt, and 3 is the status for running out of
    // keys there.
    EXPECT_EQ(run.status, 3);
    const Screen& s = run.screens.at(0);
    EXPECT_EQ(s.at(20, 1, 38), "** VELMOQ TARGA 2 File Viewer v 1.0 **");
    EXPECT_EQ(s.snapshot.attribute(20, 1), 0x07);  // the start-up attribute
    // An attribute has the background in its high digit and the foreground in its low one: 0x1F is
    // bright white on blue, 0x07 light grey on black.
    EXPECT_EQ(s.snapshot.attribute(1, 1), 0x1F);   // the rest is blue
    EXPECT_EQ(s.row(16).substr(0, 34), "  FULL PATH NAME WHERE TARGA FILES");
    EXPECT_EQ(s.row(17).substr(0, 43), "  ARE LOCATED (Example: C:\\POV\\TGA\\ )  --> ");
    EXPECT_EQ(s.snapshot.attribute(3, 16), 0x0F);  // white on the start-up background
    EXPECT_EQ(s.snapshot.cursor_row, 17);
    // The prompt fills columns 1 to 43 of row 17, so typing starts in column 44.
    EXPECT_EQ(s.snapshot.cursor_column, 44);
    EXPECT_TRUE(s.snapshot.cursor_visible);
}

TEST(StartupScreen, TypedLineIsEchoedAndBackspaceTakesBack) {
    ViewerRun run = run_viewer("abx\bc");
    // The x is taken back and c lands in its column. The blank after c shows that nothing is left
    // behind.
    EXPECT_EQ(run.screens.back().at(44, 17, 4), "abc ");
}

TEST(StartupScreen, APathTooLongForTheBuffersIsRefusedAndAskedAgain) {
    ScratchDir dir;
    // One character more than the 66 that the message allows.
    const std::string too_long(67, 'x');
    ViewerRun run = run_viewer(too_long + ret + dir.typed() + ret);
    bool refused = false;
    // Screen 0 is the wait before the first key, and each key adds one more, so after 67 letters
    // and the return the refusal is on screen 68.
    for (const std::string& row : run.screens.at(too_long.size() + 1).snapshot.text) {
        refused = refused || row.find("longer than 66 characters") != std::string::npos;
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(run.status, 0);  // the second, empty directory ends the run
    EXPECT_EQ(run.output, farewell);
}

TEST(StartupScreen, ALineStopsAt79Characters) {
    ViewerRun run = run_viewer(std::string(100, 'y'));
    int ys = 0;
    // The line starts in column 44 and runs on to the next row: 37 characters fit on row 17 and
    // the other 42 follow on row 18. Counting over all the lower rows avoids depending on where it
    // breaks.
    for (int row = 17; row <= 25; ++row)
        for (char c : run.screens.back().row(row)) ys += c == 'y';
    EXPECT_EQ(ys, 79);
}

TEST(Menu, LaysOutNamesInColumnsOfTwenty) {
    struct Case {
        int files;
        int entry;
        int column, row;
    } cases[] = {{21, 20, 14, 3}, {21, 19, 1, 22}, {120, 119, 66, 22}, {121, 119, 66, 22}};
    // Entry e stands at column 1 + 13 * (e / 20) and row 3 + e % 20. Entry 20 opens the second
    // column at 14, and entry 119 closes the sixth at column 66, row 22. The case with 121 files
    // checks that the list stops at 120, so A120 must not appear.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        ScratchDir dir;
        many_files(dir, c.files);
        ViewerRun run = run_viewer(dir.typed() + ret);
        const Screen& menu = run.screens.back();
        char name[16];
        std::snprintf(name, sizeof name, "     A%03d.TGA", c.entry);
        EXPECT_EQ(menu.at(c.column, c.row, 13), name);
        for (const std::string& row : menu.snapshot.text) {
            EXPECT_EQ(row.find("A120"), std::string::npos);
        }
    }
}

TEST(Menu, HeaderFooterAndHighlight) {
    ScratchDir dir;
    many_files(dir, 3);
    ViewerRun run = run_viewer(dir.typed() + ret);
    const Screen& menu = run.screens.back();
    const std::string path = "Current Path = " + dir.typed() + "\\*.tga";
    // The blank added at the end proves that the path stops there and is not merely the start of a
    // longer one.
    EXPECT_EQ(menu.at(15, 1, path.size() + 1), path + " ");
    EXPECT_EQ(menu.at(3, 24, 75),
              "<TAB> Next  <SHIFT><TAB> Previous  <RETURN> Select File  <ESC> Exit VELMOQ ");
    // Names are set to the right in 13 columns, so column 13 holds the last letter of an entry in
    // the first column.
    EXPECT_EQ(menu.snapshot.attribute(13, 3), 0x04);  // highlight: red on the start-up background
    EXPECT_EQ(menu.snapshot.attribute(13, 4), 0x07);  // never highlighted: start-up attribute
    EXPECT_EQ(menu.snapshot.attribute(40, 10), 0x1F);
    EXPECT_FALSE(menu.snapshot.cursor_visible);
}

// Which entry (row, from 3) is red after the keys.
int highlighted_row(const Screen& menu) {
    // Gives 0 when no row is red and -1 when more than one is, so a test that compares with a row
    // also checks that the highlight is unique. Only the menu's first column of names is looked
    // at.
    int found = 0;
    for (int row = 3; row <= 22; ++row) {
        if (menu.snapshot.attribute(13, row) == 0x04) found = found ? -1 : row;
    }
    return found;
}

TEST(Menu, TabAndShiftTabMoveAndWrap) {
    struct Case {
        std::string keys;
        int row;
    } cases[] = {
        {"", 3},
        {std::string(1, tab), 4},
        {std::string(3, tab), 3},  // past the last, back to the first
        {shift_tab, 5},            // before the first, to the last
        {shift_tab + shift_tab + tab, 5},
        {arrow_down, 3},  // other keys leave it
        {std::string(1, tab) + arrow_down + "x", 4},
    };
    // The three files take rows 3 to 5. Two steps back from row 3 go to 5 and then 4, and the tab
    // returns to 5. The arrow is a two-byte key, so its case also shows that the second byte is
    // not taken for a key of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        ScratchDir dir;
        many_files(dir, 3);
        ViewerRun run = run_viewer(dir.typed() + ret + c.keys);
        EXPECT_EQ(highlighted_row(run.screens.back()), c.row);
    }
}

TEST(Menu, ALeftEntryTurnsWhite) {
    ScratchDir dir;
    many_files(dir, 3);
    ViewerRun run = run_viewer(dir.typed() + ret + tab);
    const Screen& menu = run.screens.back();
    // After one tab the three rows show the three states an entry can have: left, highlighted and
    // not yet visited.
    EXPECT_EQ(menu.snapshot.attribute(13, 3), 0x0F);
    EXPECT_EQ(menu.snapshot.attribute(13, 4), 0x04);
    EXPECT_EQ(menu.snapshot.attribute(13, 5), 0x07);
}

TEST(Menu, OneFileKeepsTheHighlight) {
    ScratchDir dir;
    many_files(dir, 1);
    // With a single entry both directions wrap round to the entry itself, which must end up red
    // and not in the white of a left one.
    ViewerRun run = run_viewer(dir.typed() + ret + tab + shift_tab);
    EXPECT_EQ(highlighted_row(run.screens.back()), 3);
}

TEST(Ending, NoFileEndsWithTheFarewell) {
    ScratchDir empty;
    ScratchDir one;
    many_files(one, 1);
    // Three ways to end up without a file: a directory with no match, a directory that does not
    // exist, and Esc in a menu that does have an entry.
    const std::string cases[] = {
        empty.typed() + ret,
        (empty.path() / "missing").string() + ret,
        one.typed() + ret + esc,
    };
    for (const std::string& keys : cases) {
        SCOPED_TRACE(keys);
        ViewerRun run = run_viewer(keys);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, farewell);
        const Screen& end = run.screens.back();
        EXPECT_EQ(end.snapshot.mode, 0x03);
        EXPECT_TRUE(end.snapshot.cursor_visible);
        EXPECT_EQ(end.at(1, 2, 29), "No File Selected.  Exiting...");
    }
}

TEST(Ending, AnEmptyPathSearchesTheCurrentDirectory) {
    ScratchDir dir;
    many_files(dir, 2);
    // The working directory belongs to the whole process. It is put back before the check, since
    // later tests would otherwise start in a directory that ScratchDir has removed.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ViewerRun run = run_viewer(std::string(1, ret));
    std::filesystem::current_path(before);
    EXPECT_EQ(run.screens.back().at(1, 3, 13), "     A000.TGA");
}

TEST(Ending, AFileThatVanishesBeforeItOpensEndsWithItsReason) {
    ScratchDir dir;
    many_files(dir, 1);
    ViewerRun run = run_viewer(open_first(dir), {}, [&](std::size_t screen) {
        // The callback counts screens from 1. The path and its return are typed().size() + 1 keys,
        // so the menu is screen typed().size() + 2: the file goes after it was listed and before
        // the second return opens it.
        if (screen == dir.typed().size() + 2) std::filesystem::remove(dir.path() / "a000.tga");
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("A000.TGA"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("No such file or directory"), std::string::npos) << run.output;
}

TEST(Ending, AReadOnlyFileOpens) {
    ScratchDir dir;
    dir.write("ro.tga", tga(640, 480));
    // Without write permission an open for reading and writing fails for an ordinary user, so this
    // passes there only if the viewer asks for reading alone.
    std::filesystem::permissions(dir.path() / "ro.tga", std::filesystem::perms::owner_read);
    ViewerRun run = run_viewer(open_first(dir));
    EXPECT_NE(run.last_with(2, "Header Description for Selected File"), nullptr);
}

TEST(HeaderScreen, ShowsEveryField) {
    ScratchDir dir;
    // The fields have different values where possible, so a line that shows the wrong field is
    // noticed. The map length 65535 comes out as -1 because words are shown as signed 16-bit
    // numbers.
    std::string file = tga_header({.colour_map_origin = 3,
                                   .colour_map_length = 65535,
                                   .x_origin = 7,
                                   .y_origin = 8,
                                   .width = 640,
                                   .height = 480,
                                   .bits_per_pixel = 24,
                                   .descriptor = tga::origin_at_top});
    file += '\xC8';  // byte 18: the blue of the first pixel
    dir.write("one.tga", file);
    ViewerRun run = run_viewer(open_first(dir));
    const Screen& s = run.screens.back();
    const std::pair<int, std::string> lines[] = {
        {2, "  Header Description for Selected File"},
        {4, " Id Field: 0"},
        {5, " Color Map Type: 0"},
        {6, " Image Type: 2"},
        {7, " Color Map Origin: 3"},
        {8, " Color Map Length: -1"},
        {9, " X-Offset: 7"},
        {10, " Y-Offset: 8"},
        {11, " X-Pitch: 640"},
        {12, " Y-Pitch: 480"},
        {13, " Bits Per Pixel: 24"},
        {14, " Image Description: 32"},
        {15, " Image ID Field: 200 "},
        {18, "  <ESC> to Cancel, any other Key to Display"},
        {20, " When Display Complete, Press Any Key to return to Menu"},
    };
    for (const auto& [row, text] : lines) {
        // The extra blank catches stray digits: without it " X-Pitch: 6400" would pass for 640.
        EXPECT_EQ(s.row(row).substr(0, text.size() + 1), text + " ") << row;
    }
    EXPECT_EQ(s.snapshot.attribute(2, 11), 0x1F);
}

TEST(HeaderScreen, WordsShowSignedAndAShortFileShowsItsEnd) {
    struct Case {
        std::string file;
        int row;
        std::string text;
    } cases[] = {
        {tga(40000, 1), 11, " X-Pitch: -25536 "},
        {tga_header({.width = 640, .height = 480}).substr(0, 13), 11, " X-Pitch: -1 "},
        {tga_header({.width = 640, .height = 480}).substr(0, 16), 12, " Y-Pitch: 480 "},
        {tga_header({.width = 640, .height = 480}).substr(0, 16), 13, " Bits Per Pixel: 255 "},
        {tga_header({.width = 640, .height = 480}).substr(0, 16), 15, " Image ID Field: 255 "},
        {tga(640, 480), 15, " Image ID Field: 255 "},
    };
    // 40000 is shown as 40000 - 65536 = -25536. The width is in bytes 12 and 13, so a file cut to
    // 13 bytes holds only half of it and the whole word reads as -1. Cut to 16 bytes, the height
    // in bytes 14 and 15 is still complete, while the bits per pixel in byte 16 read as 255. A
    // full header with no pixels lacks byte 18, hence 255 for the ID field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScratchDir dir;
        dir.write("one.tga", c.file);
        ViewerRun run = run_viewer(open_first(dir));
        EXPECT_EQ(run.screens.back().row(c.row).substr(0, c.text.size()), c.text);
    }
}

TEST(HeaderScreen, EscGoesBackToTheMenuWithoutAGraphicsMode) {
    ScratchDir dir;
    many_files(dir, 2);
    // The tab moves to the second file before it is opened, so the highlight on row 3 afterwards
    // can only come from a menu built anew.
    ViewerRun run = run_viewer(dir.typed() + ret + tab + ret + esc);
    const Screen& menu = run.screens.back();
    EXPECT_EQ(menu.at(3, 24, 5), "<TAB>");
    EXPECT_EQ(highlighted_row(menu), 3);  // a fresh menu
    for (const pc::InterruptCall& call : run.interrupts) {
        // Interrupt 0x10 with AX = 0x4F02 is the VBE call that sets a video mode.
        EXPECT_FALSE(call.number == 0x10 && call.in.x.ax == 0x4F02);
    }
}

TEST(HeaderScreen, AFileAddedMeanwhileIsInTheNextMenu) {
    ScratchDir dir;
    many_files(dir, 1);
    ViewerRun run = run_viewer(open_first(dir) + esc, {}, [&](std::size_t screen) {
        // Path, return and return are typed().size() + 2 keys, so this is the wait on the header
        // screen. The file appears before Esc asks for the menu again.
        if (screen == dir.typed().size() + 3) dir.write("b.tga", tga(1, 1));
    });
    EXPECT_EQ(run.screens.back().at(1, 4, 13), "        B.TGA");
}

// The keys a picture operand types, run on a machine with its folder
// mounted: the picture the person sees first is that one, whatever its
// place among the 120 the menu lists.
TEST(PictureOperand, ShowsThatPictureFirst) {
    ScratchDir dir;
    // Picture i is i + 1 pixels wide and white: its width tells which shows.
    const auto name = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "p%03d.tga", i);
        return std::string(text);
    };
    for (int i = 0; i < 120; ++i) {
        const auto width = static_cast<std::uint16_t>(i + 1);
        dir.write(name(i), tga(width, 1) + std::string(width * 3u, '\xFF'));
    }
    // The first, the second, one in the middle and the last entry that the menu can hold.
    for (int i : {0, 1, 57, 119}) {
        SCOPED_TRACE(name(i));
        const host::OperandPlan plan = host::plan_operand((dir.path() / name(i)).string());
        ASSERT_EQ(plan.why_not, "");
        std::string script;
        for (WORD key : plan.keys) script += static_cast<char>(key & 0xFF);
        // The x leaves the picture and Esc leaves the menu, so the run ends with the farewell and
        // not for want of keys.
        ViewerRun run = run_viewer(script + "x" + esc, [&](pc::Machine& m) { plan.mount(m); });
        EXPECT_EQ(run.output, farewell);
        const auto shown = std::find_if(run.screens.begin(), run.screens.end(),
                                        [](const Screen& s) { return s.snapshot.mode != 3; });
        ASSERT_NE(shown, run.screens.end());
        // Picture i is white up to column i and black from i + 1. A narrower picture fails the
        // first check and a wider one the second.
        EXPECT_NE(shown->pixel(i, 0)[0], 0);
        EXPECT_EQ(shown->pixel(i + 1, 0)[0], 0);
        ASSERT_NE(shown + 1, run.screens.end());
        // The screen right after the picture is the menu again, and its path shows that the folder
        // was mounted as drive D.
        EXPECT_EQ(shown[1].at(15, 1, 23), "Current Path = D:\\*.tga");
    }
}

}  // namespace
