#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "pc/dos/names.h"

namespace pc::dos {
namespace {

TEST(DosNames, EveryByteAsAOneCharacterName) {
    const std::string allowed =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&'()-@^_`{}~";
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool expected = allowed.find(c) != std::string::npos;
        EXPECT_EQ(is_short_name(std::string(1, c)), expected) << "byte " << byte;
        EXPECT_EQ(is_short_name(std::string("A.") + c), expected) << "extension byte " << byte;
    }
}

TEST(DosNames, ValidityOfWholeNames) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"PIC.TGA", true},
        {"pic.tga", true},
        {"A", true},
        {"ABCDEFGH.TGA", true},
        {"ABCDEFGH", true},
        {"A.B", true},
        {"SUNSET~1.TGA", true},
        {"{X}-1.$$$", true},
        {"", false},
        {"ABCDEFGHI", false},
        {"ABCDEFGHI.TGA", false},
        {"A.TGAX", false},
        {".TGA", false},
        {"A.", false},
        {"A..B", false},
        {"A.B.C", false},
        {"MY PIC.TGA", false},
        {"A+B.TGA", false},
        {"A,B", false},
        {"A;B", false},
        {"A=B", false},
        {"A[1].TGA", false},
        {"CAF\xC3\xA9.TGA", false},
        {"A.T G", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_short_name(c.name), c.valid) << c.name;
    }
}

TEST(DosNames, UpperCaseIsAsciiOnly) {
    EXPECT_EQ(dos_upper("abz{~}AZ\xC3\xA9"), "ABZ{~}AZ\xC3\xA9");
}

// The 8.3 name a real name gets as the only entry of its directory.
std::string alone(const std::string& name) {
    return short_names({name}).front();
}

TEST(DosNames, AliasOfASingleName) {
    const struct {
        std::string real;
        const char* shown;
    } cases[] = {
        {"pic.tga", "PIC.TGA"},
        {"Sunset Beach.tga", "SUNSET~1.TGA"},
        {"sunsetbeach.tga", "SUNSET~1.TGA"},
        {"a b.tga", "AB~1.TGA"},
        {"picture.jpeg", "PICTUR~1.JPE"},
        {"pic.tgax", "PIC~1.TGA"},
        {"my.pic.v2.tga", "MYPICV~1.TGA"},
        {"a+b,c.tga", "A_B_C~1.TGA"},
        {"x[1].t+g", "X_1_~1.TG"},
        {"caf\xC3\xA9.tga", "CAF_~1.TGA"},             // one '_' for a two-byte character
        {"\xE2\x82\xAC\xE2\x82\xAC.tga", "__~1.TGA"},  // two three-byte characters
        {"README", "README"},
        {"longer name", "LONGER~1"},
        {"name.", "NAME~1"},
        {"pic.t g", "PIC~1.TG"},
        {std::string(200, 'q') + ".tga", "QQQQQQ~1.TGA"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(alone(c.real), c.shown) << c.real;
    }
}

TEST(DosNames, AliasesOfADirectory) {
    // Sorted by bytes, as the directory search gives them.
    const std::vector<std::string> real = {
        "PIC.tga",             // valid: keeps its name
        "SUNSET~1.TGA",        // valid: an alias may not take it
        "Sunset Beach 2.tga",  // SUNSET~1 is taken
        "pic.TGA",             // differs from PIC.tga only in case
        "sunset beach.tga",    //
        "sunset.tga",          // valid, though similar aliases came before it
    };
    const std::vector<std::string> expected = {
        "PIC.TGA", "SUNSET~1.TGA", "SUNSET~2.TGA", "PIC~1.TGA", "SUNSET~3.TGA", "SUNSET.TGA",
    };
    ASSERT_TRUE(std::is_sorted(real.begin(), real.end()));
    EXPECT_EQ(short_names(real), expected);
}

TEST(DosNames, AliasNumbersReachTwoDigitsByShorteningTheBase) {
    std::vector<std::string> real;
    for (char c = 'a'; c <= 'k'; ++c) {
        real.push_back(std::string("sunset beach ") + c + ".tga");
    }
    const std::vector<std::string> shown = short_names(real);
    EXPECT_EQ(shown[0], "SUNSET~1.TGA");
    EXPECT_EQ(shown[8], "SUNSET~9.TGA");
    EXPECT_EQ(shown[9], "SUNSE~10.TGA");
    EXPECT_EQ(shown[10], "SUNSE~11.TGA");
}

TEST(DosNames, AliasesStayUniqueValidAndShortInALargeDirectory) {
    // Similar long names, with and without extensions, and names that are
    // themselves the aliases the others would take.
    std::vector<std::string> real;
    for (int i = 0; i < 10000; ++i) {
        real.push_back("holiday photo " + std::to_string(i) + (i % 3 == 0 ? "" : ".tga"));
    }
    real.push_back("HOLIDA~7.TGA");
    real.push_back("HOLID~42.TGA");
    real.push_back("HOLIDA~1");
    std::sort(real.begin(), real.end());
    const std::vector<std::string> shown = short_names(real);
    ASSERT_EQ(shown.size(), real.size());
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(seen.insert(shown[i]).second) << "twice: " << shown[i];
        EXPECT_TRUE(is_short_name(shown[i])) << shown[i];
        EXPECT_EQ(shown[i], dos_upper(shown[i]));
        if (is_short_name(real[i])) {
            EXPECT_EQ(shown[i], real[i]);
        }
    }
}

// The aliases as the rule says them, the slow way: for each name that needs
// one, in order, the lowest N whose BASE~N.EXT no name has yet, BASE the
// name's alias stem cut to leave room for "~N".
std::vector<std::string> aliases_by_the_rule(const std::vector<std::string>& real) {
    std::vector<std::string> result(real.size());
    std::unordered_set<std::string> taken;
    std::vector<std::size_t> aliased;
    for (std::size_t i = 0; i < real.size(); ++i) {
        if (is_short_name(real[i]) && taken.insert(dos_upper(real[i])).second) {
            result[i] = dos_upper(real[i]);
        } else {
            aliased.push_back(i);
        }
    }
    for (std::size_t i : aliased) {
        // The stem: what stands before the ~ of the name's alias in a folder
        // of its own, or, for a valid name, its base cut to 6.
        const std::string alone = short_names({real[i]}).front();
        const std::size_t dot = alone.find('.');
        const std::size_t tilde = alone.rfind('~', dot);
        const std::string base = tilde == std::string::npos
                                     ? alone.substr(0, std::min<std::size_t>(dot, 6))
                                     : alone.substr(0, tilde);
        const std::string extension = dot == std::string::npos ? "" : alone.substr(dot);
        for (unsigned n = 1;; ++n) {
            const std::string tail = "~" + std::to_string(n);
            const std::string candidate = base.substr(0, 8 - tail.size()) + tail + extension;
            if (taken.insert(candidate).second) {
                result[i] = candidate;
                break;
            }
        }
    }
    return result;
}

TEST(DosNames, AliasesAreThoseOfTheRuleInFoldersOfSimilarNames) {
    std::mt19937 random(20261224);
    for (int folder = 0; folder < 40; ++folder) {
        std::vector<std::string> real;
        const int stems = 1 + static_cast<int>(random() % 60);
        for (int stem = 0; stem < stems; ++stem) {
            // Stems that share their first letters, many names each.
            std::string name = "pic";
            for (int letter = 0; letter < 3; ++letter) {
                name += static_cast<char>('a' + random() % 3);
            }
            const int names = 1 + static_cast<int>(random() % 40);
            for (int i = 0; i < names; ++i) {
                real.push_back(name + " " + std::to_string(i) + (random() % 4 ? ".tga" : ""));
            }
        }
        // Real names that are aliases the others would take.
        for (const char* taken : {"PICAA~10.TGA", "PICA~100.TGA", "PICAAA~1.TGA", "picab~12"}) {
            if (random() % 2) real.emplace_back(taken);
        }
        std::sort(real.begin(), real.end());
        real.erase(std::unique(real.begin(), real.end()), real.end());
        ASSERT_EQ(short_names(real), aliases_by_the_rule(real)) << "folder " << folder;
    }
}

TEST(DosNames, WildcardMatch) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.tga", "PIC.TGA", true},
        {"*.TGA", "SUNSET~1.TGA", true},
        {"*.tga", "PIC.TG", false},
        {"*.tga", "PICTGA", false},
        {"*.tga", "PIC.TGX", false},
        {"*.*", "PIC.TGA", true},
        {"*.*", "README", true},
        {"*", "README", true},
        {"*", "PIC.TGA", false},
        {"pic.tga", "PIC.TGA", true},
        {"PIC.TGA", "PIC.TG", false},
        {"p?c.tga", "PIC.TGA", true},
        {"p?c.tga", "PC.TGA", false},
        {"pic?.tga", "PIC.TGA", true},
        {"pic.tg?", "PIC.TG", true},
        {"pic.tg?", "PIC.TGA", true},
        {"pic.t?", "PIC.TGA", false},
        {"????????.???", "A.B", true},
        {"p*", "PICTURE", true},
        {"p*x", "PICTURE", true},  // rest of field ignored
        {"*x.tga", "PIC.TGA", true},
        {"pi*.t*", "PIC.TGA", true},
        {"q*.*", "PIC.TGA", false},
        {"*.t*", "PIC", false},
        {"", "PIC.TGA", false},
        {"longname.tga", "LONGNAME.TGA", true},
        {"longnamex.tga", "LONGNAME.TGA", true},  // cut at 8, as DOS does
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Wildcard(c.pattern).matches(c.name), c.matches) << c.pattern << " ~ " << c.name;
    }
}

}  // namespace
}  // namespace pc::dos
