/*
 * Runs window_title over a table of file logs: none yet, a file opened, a folder searched, and
 * names with bytes unfit for a title.
 */
#include <gtest/gtest.h>

#include "host/windowing/title.h"

namespace host {
namespace {

using Last = pc::dos::FileLog::Last;

// An opened file loses its folders while a searched folder keeps its whole path. The lone byte E9h
// is not valid UTF-8 and is expected as its octal value, 351.
TEST(WindowTitle, SaysWhatIsShown) {
    const struct {
        pc::dos::FileLog files;
        std::string title;
    } cases[] = {
        {{}, "VELMOQ"},
        {{Last::opened, "/home/a/pics/grad800.tga"}, "grad800.tga \u2014 VELMOQ"},
        {{Last::opened, "Sunset Sky.TGA"}, "Sunset Sky.TGA \u2014 VELMOQ"},
        {{Last::searched, "/home/a/pics", true, true}, "/home/a/pics \u2014 VELMOQ"},
        {{Last::searched, "pics", true, false}, "pics \u2014 VELMOQ"},
        // Names are text, and UTF-8, whatever bytes they hold.
        {{Last::opened, "/p/e\x1b]2;x\x07.tga"}, "e^[]2;x^G.tga \u2014 VELMOQ"},
        {{Last::opened, "/p/caf\xe9.tga"}, "caf\\351.tga \u2014 VELMOQ"},
    };
    for (const auto& c : cases) EXPECT_EQ(window_title(c.files), c.title) << c.files.path;
}

}  // namespace
}  // namespace host
