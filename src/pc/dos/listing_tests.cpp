#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pc/dos/listing.h"
#include "scratch_dir.h"

namespace pc::dos {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class DosListing : public ::testing::Test {
  protected:
    void write(const std::string& name) const { std::ofstream(root_ / name) << "x"; }
    std::string folder() const { return root_.string(); }

    // Long enough for a file system's clock to have ticked since the last
    // change, so that a listing with no settling time is kept.
    static void let_the_clock_tick() { std::this_thread::sleep_for(milliseconds(30)); }

    // The clock file systems stamp their changes with, which ticks every
    // few milliseconds.
    static std::pair<time_t, long> coarse_now() {
        timespec now;
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return {now.tv_sec, now.tv_nsec};
    }

    testing_support::ScratchDir scratch_;
    const fs::path& root_ = scratch_.path();
};

TEST_F(DosListing, IsKeptWhileItsDirectoryIsUnchangedAndReadAgainAfterAChange) {
    write("b.tga");
    write("Sunset Beach.tga");
    let_the_clock_tick();
    Listings listings(milliseconds(0));
    const auto first = listings.of(folder());
    EXPECT_EQ(listings.of(folder()), first);

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a file added", [&] { write("a.tga"); }},
        {"a file renamed", [&] { fs::rename(root_ / "a.tga", root_ / "Sunrise.tga"); }},
        {"a file removed", [&] { fs::remove(root_ / "b.tga"); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        const auto before = listings.of(folder());
        const auto tick = coarse_now();
        change.change();
        const auto after = listings.of(folder());
        EXPECT_NE(after, before);
        // Read in the tick of the change: not kept, whatever comes next. (A
        // busy machine may let the clock tick first; then it may be kept.)
        if (coarse_now() == tick) {
            EXPECT_NE(listings.of(folder()), after);
        }
    }
    const auto last = listings.of(folder());
    ASSERT_EQ(last->size(), 2u);
    EXPECT_EQ(last->real_name(0), "Sunrise.tga");
    EXPECT_EQ(last->short_name(0), "SUNRISE.TGA");
    EXPECT_EQ(last->short_name(1), "SUNSET~1.TGA");
    EXPECT_EQ(last->find_short("sunset~1.tga"), 1u);
}

TEST_F(DosListing, IsNotKeptWhenItsDirectoryChangedJustBeforeOrIsAnother) {
    write("a.tga");
    Listings listings;  // two seconds of settling: this directory is newer
    const auto first = listings.of(folder());
    EXPECT_NE(listings.of(folder()), first);

    fs::create_directory(root_ / "sub");
    let_the_clock_tick();
    Listings quick(milliseconds(0));
    const auto top = quick.of(folder());
    EXPECT_NE(quick.of((root_ / "sub").string()), top);
    EXPECT_EQ(quick.of((root_ / "sub").string())->size(), 0u);
}

TEST_F(DosListing, OfAFolderThatCannotBeReadIsEmptyWithTheReason) {
    Listings listings(milliseconds(0));
    const auto missing = listings.of((root_ / "missing").string());
    EXPECT_EQ(missing->error(), ENOENT);
    EXPECT_EQ(missing->size(), 0u);
}

TEST_F(DosListing, LetsAHostFillAFolderJustBeforeItsNamesAreRead) {
    let_the_clock_tick();
    Listings listings(milliseconds(0));
    std::vector<std::string> asked;
    listings.before_reading([&](const std::string& path) {
        asked.push_back(path);
        if (asked.size() == 1) write("filled.tga");
    });
    const auto first = listings.of(folder());
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ(first->real_name(0), "filled.tga");
    // Read anew after a change: asked again; kept: not asked.
    write("later.tga");
    let_the_clock_tick();
    const auto again = listings.of(folder());
    EXPECT_EQ(again->size(), 2u);
    let_the_clock_tick();
    EXPECT_EQ(listings.of(folder()), again);
    EXPECT_EQ(asked, (std::vector<std::string>{folder(), folder()}));
}

TEST_F(DosListing, SortsByBytesAsStringsCompare) {
    // Names sorted by their first 16 bytes and then the rest: equal for 16
    // bytes and more, one the other's start, bytes above 127, case.
    std::vector<std::string> names = {
        "sixteen-bytes-ab",
        "sixteen-bytes-ab.tga",
        "sixteen-bytes-abc",
        "sixteen-bytes-ab-",
        "sixteen-bytes-aa.tga",
        "a",
        "ab",
        "a.tga",
        "B",
        "b",
        "\xC3\xA9t\xC3\xA9.tga",
        "\x7F.tga",
        "~",
        "eight-by",
        "eight-bytes",
        "eight-by.tga",
        "twenty-four-bytes-name-1",
        "twenty-four-bytes-name-0",
        "twenty-four-bytes-name-10",
    };
    // Names of exactly 16 bytes, each beside a longer one that starts with
    // it: enough of them that no order the folder happens to give can put
    // them right by chance.
    for (char c = 'a'; c <= 'z'; ++c) {
        const std::string sixteen = std::string("exactly-16-byte") + c;
        names.push_back(sixteen);
        names.push_back(sixteen + ".tga");
    }
    for (const std::string& name : names) write(name);
    std::sort(names.begin(), names.end());
    const Listing listing(folder());
    ASSERT_EQ(listing.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(listing.real_name(i), names[i]) << i;
        EXPECT_EQ(listing.real_name(i).data()[names[i].size()], '\0') << i;
    }
}

TEST_F(DosListing, SortsNamesThatAllBeginAlikeByBytes) {
    // Every name begins with the same 20 bytes, one of them is only those,
    // and some are alike for 16 bytes more, or end within them.
    const std::string alike = "Holiday photos 2024 ";
    std::vector<std::string> names = {alike, alike + "a", alike + "A", alike + "\xC3\xA9.tga"};
    for (const char* rest : {"0123456789abcdef", "0123456789abcdef.tga", "0123456789abcdef-",
                             "0123456789abcde", "0123456789abcdeg", "2.tga", "10.tga", "1.tga"}) {
        names.push_back(alike + rest);
    }
    for (const std::string& name : names) write(name);
    std::sort(names.begin(), names.end());
    const Listing listing(folder());
    ASSERT_EQ(listing.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(listing.real_name(i), names[i]) << i;
}

TEST_F(DosListing, LooksAtAFileOnlyWhenAsked) {
    write("a.tga");
    write("b.tga");
    const Listing listing(folder());
    fs::remove(root_ / "b.tga");
    fs::create_directory(root_ / "b.tga");
    EXPECT_TRUE(listing.is_regular_file(0));
    EXPECT_FALSE(listing.is_regular_file(1));
}

}  // namespace
}  // namespace pc::dos
