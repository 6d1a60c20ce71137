/*
 * Drives InteractiveHost with a display that follows a script and records what it is asked to do.
 * Each test queues what the waits shall bring, calls the host, then checks the screens shown, the
 * ends of the waits and the keys that reached the keyboard. The fake never sleeps, whatever end it
 * is given, so the tests can check long waits without spending the time. A script for a pump()
 * that waits must therefore bring a key or an end, or the loop would go on without one.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "host/common/interactive_host.h"
#include "pc/hardware/keyboard.h"

namespace host {
namespace {

using Clock = InteractiveDisplay::Clock;

// What the display is given to do at each of its waits, and what it did.
struct Script {
    // One of these is used up by each call of the display's wait().
    struct Wait {
        std::string keys;  // typed during the wait
        DisplayEvents events;
    };
    std::deque<Wait> waits;  // after the last one, nothing more comes
    bool blinks = true;

    struct Shown {
        bool cursor_on;
        bool changed;
    };
    std::vector<Shown> shown;
    // Also holds the waits made after the script has run out, as the end is recorded first.
    std::vector<Clock::time_point> until;  // each wait's end
    std::string output;
};

class FakeDisplay final : public InteractiveDisplay {
  public:
    explicit FakeDisplay(Script& script) : script_(script) {}

    bool draws_blink() const override { return script_.blinks; }
    DisplayEvents wait(Clock::time_point until, bool, KeyQueue& typed) override {
        script_.until.push_back(until);
        if (script_.waits.empty()) return {};
        const Script::Wait next = script_.waits.front();
        script_.waits.pop_front();
        // The cast to BYTE keeps a character above 127 from being widened as a negative number
        // where char is signed.
        for (char c : next.keys) typed.push(pc::ascii_key(static_cast<BYTE>(c)));
        return next.events;
    }
    void show(const pc::VideoAdapter&, bool cursor_on, bool changed) override {
        script_.shown.push_back({cursor_on, changed});
    }
    void standard_output(std::string_view text) override { script_.output += text; }

  private:
    // Held by reference, because the host owns the display and the test reads the script
    // afterwards. Each test declares its script before the host, so it outlives the display.
    Script& script_;
};

// Empties the keyboard as it reads, so the next call returns only keys delivered since. The low
// byte of a key is its character.
std::string typed(pc::Keyboard& keys) {
    std::string text;
    while (!keys.empty()) text += static_cast<char>(keys.pop() & 0xFF);
    return text;
}

TEST(InteractiveHost, ShowsTheScreenOnlyWhenItChangedOrTheDisplayAsks) {
    Script script;
    // Also keeps the cursor's phase out of the comparison, so that a blink between the two calls
    // cannot count as a change.
    script.blinks = false;
    InteractiveHost host(std::make_unique<FakeDisplay>(script));
    pc::VideoAdapter video;
    host.present(video);
    host.present(video);
    ASSERT_EQ(script.shown.size(), 1u) << "the same screen twice";
    EXPECT_TRUE(script.shown[0].changed);
    EXPECT_TRUE(script.shown[0].cursor_on) << "a terminal blinks the cursor itself";

    video.text()[0] = 'A';
    host.present(video);
    ASSERT_EQ(script.shown.size(), 2u);

    // The first wait only asks for a redraw, which shows the unchanged screen. The second brings
    // the key that ends pump() and shows nothing, so the count goes from 2 to 3.
    script.waits.push_back({"", {std::nullopt, true}});  // resized: drawn over
    script.waits.push_back({"x", {}});
    pc::Keyboard keys;
    EXPECT_EQ(host.pump(keys, video, true), std::nullopt);
    ASSERT_EQ(script.shown.size(), 3u);
    EXPECT_FALSE(script.shown[2].changed) << "the same screen, drawn again";
    EXPECT_EQ(typed(keys), "x");
}

TEST(InteractiveHost, KeysTypedAheadWaitForRoomInTheKeyboardBuffer) {
    Script script;
    // 21 keys, more than the keyboard buffer takes: with room for 15, the first pump() delivers
    // "ABCDEFGHIJKLMNO" and leaves 6 keys in the queue.
    const std::string line = "ABCDEFGHIJKLMNOPQRST\r";
    script.waits.push_back({line, {}});
    InteractiveHost host(std::make_unique<FakeDisplay>(script));
    pc::VideoAdapter video;
    pc::Keyboard keys;
    EXPECT_EQ(host.pump(keys, video, true), std::nullopt);
    std::string got = typed(keys);
    EXPECT_EQ(got.size(), pc::Keyboard::capacity);
    // The rest comes without waiting, as the program reads what it has.
    EXPECT_EQ(host.pump(keys, video, false), std::nullopt);
    // The script is used up by now, so these keys can only come from the host's own queue.
    got += typed(keys);
    EXPECT_EQ(got, line);
}

TEST(InteractiveHost, AnEndFromTheDisplayEndsEveryWaitAfter) {
    Script script;
    // The status is 143. Only the first wait reports it; the later calls get nothing from the
    // display and must return what the host kept.
    script.waits.push_back({"", {128 + 15, false}});
    InteractiveHost host(std::make_unique<FakeDisplay>(script));
    pc::VideoAdapter video;
    pc::Keyboard keys;
    EXPECT_EQ(host.pump(keys, video, true), 128 + 15);
    // Comes back after one turn rather than after 3 seconds, since the end is tested before the
    // deadline.
    EXPECT_EQ(host.pause(keys, video, 3), 128 + 15);
    EXPECT_EQ(host.pump(keys, video, false), 128 + 15);
}

TEST(InteractiveHost, WaitsUntilTheCursorBlinksOrForEver) {
    Script script;
    InteractiveHost host(std::make_unique<FakeDisplay>(script));
    pc::VideoAdapter video;  // text mode, the cursor visible: it blinks
    pc::Keyboard keys;
    const Clock::time_point before = Clock::now();
    script.waits.push_back({"", {}});
    script.waits.push_back({"k", {}});
    EXPECT_EQ(host.pump(keys, video, true), std::nullopt);
    ASSERT_EQ(script.until.size(), 2u);
    // The first wait ends at a time already past, which keeps pump() from sleeping while events
    // are there to be taken.
    EXPECT_LE(script.until[0], Clock::now()) << "first only what has come";
    EXPECT_GT(script.until[1], before);
    // Counted from before the call, so the bound also has to cover the time pump() took to reach
    // its second wait.
    EXPECT_LE(script.until[1], before + 2 * CursorBlink::half_period) << "woken for the blink";
    EXPECT_EQ(typed(keys), "k");

    // No cursor to blink: nothing to do until a key comes.
    video.set_cursor_shape({0x20, 0x00});
    // Cleared so that index 0 is again the first wait of the next pump().
    script.until.clear();
    script.waits.push_back({"", {}});
    script.waits.push_back({"y", {}});
    EXPECT_EQ(host.pump(keys, video, true), std::nullopt);
    ASSERT_EQ(script.until.size(), 2u);
    // This is the value milliseconds_until() turns into -1, a wait without end.
    EXPECT_EQ(script.until[1], Clock::time_point::max());
    EXPECT_EQ(typed(keys), "y");
}

TEST(InteractiveHost, TheLastScreenStaysWithTheCursorShown) {
    Script script;
    InteractiveHost host(std::make_unique<FakeDisplay>(script));
    pc::VideoAdapter video;
    pc::Keyboard keys;
    host.standard_output("out");
    host.finished(video, 0);
    // finished() alone shows the screen here; writing to standard output does not.
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_TRUE(script.shown[0].cursor_on);
    EXPECT_EQ(script.output, "out");
}

}  // namespace
}  // namespace host
