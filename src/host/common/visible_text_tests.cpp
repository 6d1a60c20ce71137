#include <gtest/gtest.h>

#include "host/common/visible_text.h"

namespace host {
namespace {

TEST(VisibleText, ShowsWhatATerminalWouldActOnAndKeepsTheRest) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Cannot open pic.tga: No such file\n", "Cannot open pic.tga: No such file\n"},
        {"a\tb", "a\tb"},
        // A title set by a folder's name, a colour, a clear screen.
        {"e\x1b]2;PWNED\x07", "e^[]2;PWNED^G"},
        {"\x1b[31mred\x1b[2J", "^[[31mred^[[2J"},
        {std::string("nul\0!", 5), "nul^@!"},
        {"back\rspace\b del\x7f", "back^Mspace^H del^?"},
        // UTF-8 stays, in every length, to the last character of Unicode.
        {"über straße €2 \xf0\x9f\x96\xbc \xf4\x8f\xbf\xbf",
         "über straße €2 \xf0\x9f\x96\xbc \xf4\x8f\xbf\xbf"},
        // Characters whose continuation bytes lie in the C1 range.
        {"\xc5\x9b \xe2\x80\x9c", "\xc5\x9b \xe2\x80\x9c"},
        // The C1 controls, as UTF-8 (CSI is U+009B) and as bare bytes.
        {"\xc2\x9b"
         "31m",
         "\\302\\233"
         "31m"},
        {"\x9b"
         "2J\x85",
         "\\233"
         "2J\\205"},
        // Not UTF-8: a lone lead, an overlong form, a surrogate, beyond Unicode.
        {"\xc3", "\\303"},
        {"\xc0\xaf", "\\300\\257"},
        {"\xed\xa0\x80", "\\355\\240\\200"},
        {"\xf4\x90\x80\x80", "\\364\\220\\200\\200"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visible(c.text), c.shown) << testing::PrintToString(c.text);
    }
}

// In a message, a name's new line would start a line of its own, that
// could pass for another message: every C0 control is shown there.
TEST(VisibleText, InAMessageShowsNewLinesAndTabsToo) {
    EXPECT_EQ(visible("a\nvelmoq: forged\tb\r\x1b", Lines::shown), "a^Jvelmoq: forged^Ib^M^[");
    EXPECT_EQ(visible("a\nb", Lines::kept), "a\nb");
}

}  // namespace
}  // namespace host
