// The window in process, on SDL's offscreen driver: drops and keys pushed
// as SDL pushes them, and the runs they start as the executable runs them.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/common/interactive_host.h"
#include "host/common/unique_fd.h"
#include "host/operand/operand_plan.h"
#include "host/recorder/screen_png.h"
#include "host/recorder/snapshot.h"
#include "host/render/console_font.h"
#include "host/run/run.h"
#include "host/window/window_display.h"
#include "viewer_harness.h"
#include "whole_file.h"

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

void push(Uint32 type, SDL_Keycode key = SDLK_UNKNOWN) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// A window whose drops are planned as main plans them: `offered` what was
// dropped, `dropped` the plan of the last drop taken.
class WindowRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        if (font_.get() == nullptr) GTEST_SKIP() << font_.why_not();
        dir.write("a.tga", tga_header({.width = 700, .height = 1}) + std::string(2100, '\x40'));
        dir.write("b.tga", tga_header({.width = 2, .height = 1}) + std::string(6, '\x40'));
        dir.write("notes.txt", "");
        // Drawn in software, as the window tests under the sanitizers are:
        // Mesa's drivers leak, and are unloaded before the leak check.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        DisplaySettings settings;
        settings.window_systems = "offscreen";
        settings.font = &font_;
        settings.output = &output_;
        settings.dropped = [this](const std::vector<std::string>& paths) {
            offered.push_back(paths);
            OperandPlan plan = plan_operands(paths);
            if (!plan.why_not.empty()) return false;
            dropped = std::move(plan);
            return true;
        };
        window_.emplace(std::make_unique<WindowDisplay>(settings, *font_.get()));
        request.display = &*window_;
    }

    std::string path(const char* name) const { return dir.typed() + "/" + name; }
    const render::Font& font() { return *font_.get(); }

    ScratchDir dir;
    std::vector<std::vector<std::string>> offered;
    std::optional<OperandPlan> dropped;
    RunRequest request;

  private:
    render::ConsoleFont font_;
    UniqueFd null_{::open("/dev/null", O_WRONLY | O_CLOEXEC)};
    StandardOutput output_{null_.get()};
    std::optional<InteractiveHost> window_;
};

// What the operands' rules refuse is refused, and the run goes on; pictures
// they take end it, and the next run shows the first of them.
TEST_F(WindowRuns, ADropStartsANewRunThatShowsIt) {
    push_drop({path("notes.txt")});
    push_drop({path("b.tga"), path("a.tga")});

    // Each screen the program waits on; the first picture closes the window.
    std::vector<Snapshot> screens;
    request.record = [&screens](const pc::VideoAdapter& video) {
        screens.push_back(take_snapshot(video));
        if (video.graphics()) push(SDL_QUIT);
    };
    // Should the drop not end the run, this does, a while later.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    std::atomic<bool> stopped = false;
    const SDL_TimerID stop = SDL_AddTimer(
        20'000,
        [](Uint32, void* flag) -> Uint32 {
            *static_cast<std::atomic<bool>*>(flag) = true;
            push(SDL_QUIT);
            return 0;
        },
        &stopped);
    EXPECT_EQ(run(request), 0);
    SDL_RemoveTimer(stop);
    EXPECT_FALSE(stopped) << "the drop did not end the run";
    ASSERT_TRUE(dropped.has_value());
    EXPECT_EQ(offered, (std::vector<std::vector<std::string>>{{path("notes.txt")},
                                                              {path("b.tga"), path("a.tga")}}));
    for (const Snapshot& screen : screens) EXPECT_TRUE(screen.text_mode);  // the prompt only

    request.operand = std::move(dropped);
    screens.clear();
    EXPECT_EQ(run(request), 0);
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back().mode, 0x110);  // b.tga's, not a.tga's 0x113
}

// After a drop the new run's PC is another: F12 saves its screen, also
// where that looks as the last one did (the prompt, both times).
TEST_F(WindowRuns, F12AfterADropSavesTheNewRunsScreen) {
    const char* home = std::getenv("HOME");
    const std::optional<std::string> was = home ? std::optional<std::string>(home) : std::nullopt;
    ::setenv("HOME", dir.typed().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");

    push_drop({path("b.tga")});
    request.record = [](const pc::VideoAdapter&) {};
    EXPECT_EQ(run(request), 0);
    ASSERT_TRUE(dropped.has_value());

    std::string expected;
    request.record = [&](const pc::VideoAdapter& video) {
        expected = saved_screen_png(video, font());
        push(SDL_KEYDOWN, SDLK_F12);
        push(SDL_QUIT);
    };
    EXPECT_EQ(run(request), 0);
    was ? ::setenv("HOME", was->c_str(), 1) : ::unsetenv("HOME");

    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "Pictures")) {
        saved.push_back(entry.path());
    }
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(testing_support::slurp(saved.front()), expected);
}

}  // namespace
}  // namespace host
