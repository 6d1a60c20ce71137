// The window in process, on SDL's offscreen driver: a drop pushed as SDL
// pushes one, and the runs it starts as the executable runs them.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "host/common/interactive_host.h"
#include "host/common/unique_fd.h"
#include "host/operand/operand_plan.h"
#include "host/recorder/snapshot.h"
#include "host/render/console_font.h"
#include "host/run/run.h"
#include "host/window/window_display.h"
#include "viewer_harness.h"

namespace host {
namespace {

using testing_support::ScratchDir;
using testing_support::tga_header;

// Files dropped on the window together, as SDL reports a drop.
void push_drop(const std::vector<std::string>& paths) {
    SDL_Event event{};
    event.type = SDL_DROPBEGIN;
    SDL_PushEvent(&event);
    for (const std::string& path : paths) {
        event.type = SDL_DROPFILE;
        event.drop.file = SDL_strdup(path.c_str());
        SDL_PushEvent(&event);
    }
    event.type = SDL_DROPCOMPLETE;
    event.drop.file = nullptr;
    SDL_PushEvent(&event);
}

// What the operands' rules refuse is refused, and the run goes on; pictures
// they take end it, and the next run shows the first of them.
TEST(WindowDisplay, ADropStartsANewRunThatShowsIt) {
    render::ConsoleFont font;
    if (font.get() == nullptr) GTEST_SKIP() << font.why_not();
    ScratchDir dir;
    dir.write("a.tga", tga_header({.width = 700, .height = 1}) + std::string(2100, '\x40'));
    dir.write("b.tga", tga_header({.width = 2, .height = 1}) + std::string(6, '\x40'));
    dir.write("notes.txt", "");
    const UniqueFd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    StandardOutput output(null.get());

    DisplaySettings settings;
    settings.window_systems = "offscreen";
    settings.font = &font;
    settings.output = &output;
    std::vector<std::vector<std::string>> offered;
    std::optional<OperandPlan> dropped;
    settings.dropped = [&](const std::vector<std::string>& paths) {
        offered.push_back(paths);
        OperandPlan plan = plan_operands(paths);
        if (!plan.why_not.empty()) return false;
        dropped = std::move(plan);
        return true;
    };
    InteractiveHost window(std::make_unique<WindowDisplay>(settings, *font.get()));
    const std::string notes = dir.typed() + "/notes.txt";
    const std::string b = dir.typed() + "/b.tga";
    const std::string a = dir.typed() + "/a.tga";
    push_drop({notes});
    push_drop({b, a});

    // Each screen the program waits on; the first picture closes the window.
    std::vector<Snapshot> screens;
    RunRequest request;
    request.display = &window;
    request.record = [&screens](const pc::VideoAdapter& video) {
        screens.push_back(take_snapshot(video));
        if (video.graphics()) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    // Should the drop not end the run, this does, a while later.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    std::atomic<bool> stopped = false;
    const SDL_TimerID stop = SDL_AddTimer(
        20'000,
        [](Uint32, void* flag) -> Uint32 {
            *static_cast<std::atomic<bool>*>(flag) = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return 0;
        },
        &stopped);
    EXPECT_EQ(run(request), 0);
    SDL_RemoveTimer(stop);
    EXPECT_FALSE(stopped) << "the drop did not end the run";
    ASSERT_TRUE(dropped.has_value());
    EXPECT_EQ(offered, (std::vector<std::vector<std::string>>{{notes}, {b, a}}));
    for (const Snapshot& screen : screens) EXPECT_TRUE(screen.text_mode);  // the prompt only

    request.operand = std::move(dropped);
    screens.clear();
    EXPECT_EQ(run(request), 0);
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back().mode, 0x110);  // b.tga's, not a.tga's 0x113
}

}  // namespace
}  // namespace host
