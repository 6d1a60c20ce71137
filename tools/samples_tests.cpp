// Every sample shown by velmoq, headless with the screen recorded: the
// recorded picture must be the sample's own pixels as the HiColor mode keeps
// them, and a file the viewer cannot show must leave the screen in text mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/render/frame_image.h"
#include "png_decode.h"
#include "tools/samples.h"
#include "viewer_harness.h"

namespace samples {

// Names the case by its file rather than by its bytes.
void PrintTo(const Sample& sample, std::ostream* out) {
    *out << sample.file_name;
}

namespace {

namespace fs = std::filesystem;

constexpr int text_mode = 0x03;
// The VBE numbers of the 15-bit modes, five bits a component, which is why expected_screen cuts
// its colours.
constexpr int mode_640x480 = 0x110;
constexpr int mode_800x600 = 0x113;

// velmoq, headless in `directory`, typing `keys` and recording into rec/.
testing_support::ProcessRun run_velmoq(const testing_support::ScratchDir& directory,
                                       const std::string& keys) {
    // The command runs with this directory as its working directory, so the relative names "keys"
    // and "rec" in its arguments resolve to what is made here.
    directory.write("keys", keys);
    fs::create_directory(directory.path() / "rec");
    return testing_support::run_process(
        testing_support::velmoq_command(
            {"--display=headless", "--keys", "keys", "--record", "rec"}),
        "", directory.path());
}

// One recorded screen: its JSON description, the fields taken from it, and the path of the PNG of
// the same name. The path is derived without checking that the PNG exists.
struct Frame {
    int mode = 0;
    int width = 0;
    int height = 0;
    nlohmann::json json;
    fs::path png;
};

// The recorded screens in the order they were shown.
std::vector<Frame> recorded_frames(const fs::path& directory) {
    // Directory iteration has no set order, so the set sorts the paths. The result is the order
    // shown only as long as the recorder's file names sort that way.
    std::set<fs::path> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().extension() == ".json") names.insert(entry.path());
    }
    std::vector<Frame> frames;
    for (const fs::path& name : names) {
        Frame frame;
        // An unreadable file gives an empty string, which parse rejects with an exception, as at()
        // does for a missing key; either one fails the test.
        frame.json = nlohmann::json::parse(testing_support::slurp(name));
        frame.mode = frame.json.at("mode");
        frame.width = frame.json.at("width");
        frame.height = frame.json.at("height");
        frame.png = fs::path(name).replace_extension(".png");
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The sample at the top left of a black screen, each component cut to the
// 5 bits the mode keeps; pixels the file lacks read as 255 and show white.
render::RgbImage expected_screen(const Sample& sample, int width, int height) {
    // The vector starts zeroed, which makes the screen black wherever the sample does not reach.
    // Each pixel takes three bytes, so 640x480 needs 921600.
    render::RgbImage screen{width, height,
                            std::vector<std::uint8_t>(std::size_t{3} * width * height)};
    const tga::Header& h = sample.image.header;
    // Both bounds are clipped, so a sample larger than the screen contributes only its top-left
    // part.
    for (int y = 0; y < std::min<int>(h.height, height); ++y) {
        for (int x = 0; x < std::min<int>(h.width, width); ++x) {
            const tga::Rgba p =
                sample.in_file(x, y) ? sample.image.pixel(x, y) : tga::Rgba{255, 255, 255};
            std::uint8_t* out = screen.at(x, y);
            // The shift drops the low three bits: 200 to 207 all give 25, so shades that close
            // compare equal. Alpha plays no part in what is expected.
            out[0] = render::expand5(p.r >> 3);
            out[1] = render::expand5(p.g >> 3);
            out[2] = render::expand5(p.b >> 3);
        }
    }
    return screen;
}

// Empty when the two are equal, else how many pixels differ and the first.
std::string difference(const render::RgbImage& expected, const render::RgbImage& shown) {
    std::ostringstream out;
    // Sizes are compared first because the loops below index both images with the bounds of
    // `expected`.
    if (expected.width != shown.width || expected.height != shown.height) {
        out << "shown at " << shown.width << 'x' << shown.height << ", expected " << expected.width
            << 'x' << expected.height;
        return out.str();
    }
    long wrong = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const std::uint8_t* e = expected.at(x, y);
            const std::uint8_t* s = shown.at(x, y);
            if (std::equal(e, e + 3, s)) continue;
            // The post-increment is 0 only at the first mismatch, so one position is reported
            // while the rest are just counted. The int casts print the components as numbers
            // instead of characters.
            if (wrong++ == 0) {
                out << "at (" << x << ", " << y << ") shown " << int{s[0]} << ',' << int{s[1]}
                    << ',' << int{s[2]} << ", expected " << int{e[0]} << ',' << int{e[1]} << ','
                    << int{e[2]};
            }
        }
    }
    if (wrong > 0) out << "; " << wrong << " pixels differ";
    return out.str();
}

// Looks for `text` within single rows, so a phrase broken across two rows is not found. A frame
// recorded without text counts as not showing it.
bool shows(const Frame& frame, const std::string& text) {
    if (!frame.json.contains("text")) return false;
    const auto rows = frame.json.at("text").get<std::vector<std::string>>();
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

class SampleOnScreen : public testing::TestWithParam<Sample> {};

// Runs the real executable on a folder holding one sample, then judges it from the recording
// alone. A refused sample must show its header and return to the menu without any graphics frame;
// any other must give exactly one graphics frame, which is compared pixel by pixel.
TEST_P(SampleOnScreen, ShowsItsPixelsOrIsRefused) {
    const Sample& sample = GetParam();
    testing_support::ScratchDir scratch;
    fs::create_directory(scratch.path() / "pics");
    const std::vector<std::uint8_t> bytes = sample.file_bytes();
    scratch.write("pics/" + std::string(sample.file_name), {bytes.begin(), bytes.end()});

    // Open the folder, take its only file, display it, then leave the
    // picture and the menu.
    const testing_support::ProcessRun run = run_velmoq(scratch, "pics\r\r \x1b\x1b");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Frame> frames = recorded_frames(scratch.path() / "rec");
    std::vector<Frame> pictures;
    // Any mode other than 03h counts as a picture, so an unexpected graphics mode is also caught
    // by the checks below.
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(pictures),
                 [](const Frame& f) { return f.mode != text_mode; });

    if (sample.refused) {
        EXPECT_TRUE(pictures.empty()) << "a graphics mode was set";
        const auto header = std::find_if(frames.begin(), frames.end(), [](const Frame& f) {
            return shows(f, "Header Description");
        });
        // Fatal on failure, since header + 1 below would step past the end.
        ASSERT_NE(header, frames.end()) << "the header screen was never shown";
        // The search starts after the header frame, so a menu shown before the file was opened
        // cannot satisfy it.
        EXPECT_TRUE(std::any_of(header + 1, frames.end(), [](const Frame& f) {
            return shows(f, "Select File");
        })) << "the menu did not come back";
        return;
    }

    // Fatal as well, because front() needs a frame to exist.
    ASSERT_EQ(pictures.size(), 1u);
    const Frame& picture = pictures.front();
    const tga::Header& h = sample.image.header;
    // One dimension over is enough: 640x480 stays in the small mode, while 641x480 or 640x481
    // needs 800x600.
    const bool large = h.width > 640 || h.height > 480;
    EXPECT_EQ(picture.mode, large ? mode_800x600 : mode_640x480);
    ASSERT_EQ(picture.width, large ? 800 : 640);
    ASSERT_EQ(picture.height, large ? 600 : 480);
    // Comparing the report with an empty string makes a failure print the first wrong pixel and
    // the count.
    EXPECT_EQ(difference(expected_screen(sample, picture.width, picture.height),
                         testing_support::decode_png(testing_support::slurp(picture.png))),
              "");
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleOnScreen, testing::ValuesIn(all_samples()),
                         [](const testing::TestParamInfo<Sample>& info) {
                             const std::string_view name = info.param.file_name;
                             // The extension is dropped because a test name may not contain a dot;
                             // two samples with the same stem would clash here.
                             return std::string(name.substr(0, name.find('.')));
                         });

bool lower_case_dos_name(std::string_view name) {
    const std::size_t dot = name.find('.');
    auto dos_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    };
    // The bounds on `dot` come first: without a dot, find gives npos, which fails dot <= 8 before
    // substr could throw. "a.tga" passes with dot = 1, a nine-letter stem fails, and "a.b.tga"
    // fails because everything from the first dot must be ".tga".
    return dot >= 1 && dot <= 8 && name.substr(dot) == ".tga" &&
           std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dot), dos_char);
}

TEST(Samples, HaveDistinctLowerCaseDosNames) {
    std::set<std::string_view> seen;
    for (const Sample& sample : all_samples()) {
        EXPECT_TRUE(lower_case_dos_name(sample.file_name)) << sample.file_name;
        // insert reports false in `second` when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(seen.insert(sample.file_name).second) << sample.file_name << " twice";
    }
}

}  // namespace
}  // namespace samples
