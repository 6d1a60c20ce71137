/*
 * Runs find_graphical_display against fake servers that listen in a scratch directory. Each case
 * in one table says which fakes listen and how they behave, and what the two environment variables
 * hold. The loop sets that scene, probes once and compares the systems, the named flag and the
 * reason.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "fake_display_server.h"
#include "host/launch/graphical_display.h"
#include "scratch_dir.h"

namespace host {
namespace {

using testing_support::FakeDisplayServer;
using Manner = FakeDisplayServer::Manner;

// Sets an environment variable for as long as it lives (unsets it for
// none), then puts back what was there.
class Variable {
  public:
    Variable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied before the change, since the text getenv points to may not survive setenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~Variable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    // Empty when the variable was not set, in which case the destructor unsets it again.
    std::optional<std::string> old_;
};

// Kept short because the case of the silent X server lasts until the deadline.
constexpr std::chrono::milliseconds wait{300};

TEST(GraphicalDisplay, OnlyAServerThatAnswersCounts) {
    testing_support::ScratchDir dir;
    // The name needs its colon, as ask_x_server refuses a DISPLAY without one before it looks at
    // the path.
    const std::string x = (dir.path() / "X:0").string();
    const std::string wayland = (dir.path() / "wayland-0").string();
    const struct Case {
        const char* what;
        std::optional<Manner> x_server;  // none: nothing listens
        std::optional<Manner> compositor;
        std::optional<std::string> display;
        std::optional<std::string> wayland_display;
        const char* systems;
        const char* why_not;  // a part of what it says
    } cases[] = {
        {"neither named", {}, {}, {}, {}, "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"an X server", Manner::answers, {}, x, {}, "x11", ""},
        {"a Wayland compositor", {}, Manner::says_nothing, {}, wayland, "wayland", ""},
        {"both", Manner::answers, Manner::says_nothing, x, wayland, "x11,wayland", ""},
        {"an X server that is not there", {}, {}, x, {}, "", "No such file or directory"},
        {"one that hangs up", Manner::hangs_up, {}, x, {}, "", "does not answer"},
        {"one that says nothing", Manner::says_nothing, {}, x, {}, "", "no answer in time"},
        {"a display number nothing listens on",
         {},
         {},
         ":9999",
         {},
         "",
         "the X server DISPLAY=:9999 names does not answer"},
        {"not a display", {}, {}, "nowhere", {}, "", "not of the form host:display"},
        {"a gone X server beside a compositor",
         {},
         Manner::says_nothing,
         x,
         wayland,
         "wayland",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<FakeDisplayServer> x_server;
        std::optional<FakeDisplayServer> compositor;
        if (c.x_server) x_server.emplace(x, *c.x_server);
        if (c.compositor) compositor.emplace(wayland, *c.compositor);
        // Both are destroyed at the end of the pass, so the next case starts from the environment
        // the test was run in.
        const Variable display("DISPLAY", c.display);
        const Variable wayland_display("WAYLAND_DISPLAY", c.wayland_display);
        const GraphicalDisplay found = find_graphical_display(wait);
        EXPECT_EQ(found.systems, c.systems);
        EXPECT_EQ(found.named, c.display || c.wayland_display);
        EXPECT_NE(found.why_not.find(c.why_not), std::string::npos) << found.why_not;
        // An empty part is found in any text, so the check above proves nothing for such a case;
        // this one requires that no reason was given.
        if (*c.why_not == '\0') {
            EXPECT_EQ(found.why_not, "");
        }
    }
}

}  // namespace
}  // namespace host
