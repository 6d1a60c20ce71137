/*
 * Fills a KeyQueue with more keys than the keyboard holds and checks that repeated deliveries
 * bring all of them, in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/common/key_queue.h"

namespace host {
namespace {

std::string typed(pc::Keyboard& keys) {
    std::string text;
    while (!keys.empty()) text += static_cast<char>(keys.pop() & 0xFF);
    return text;
}

TEST(KeyQueue, KeepsWhatTheKeyboardBufferHasNoRoomFor) {
    const std::string_view line = "ABCDEFGHIJKLMNOPQRST\r";
    KeyQueue queue;
    for (char c : line) queue.push(pc::ascii_key(static_cast<BYTE>(c)));
    pc::Keyboard keys;
    // Takes one place, so with a buffer of 15 the first delivery moves 14 of the 21 keys and the
    // second the other 7.
    keys.push(pc::ascii_key('>'));  // a key the program has not read yet
    queue.deliver(keys);
    EXPECT_TRUE(keys.full());
    std::string got = typed(keys);
    EXPECT_EQ(got, ">" + std::string(line.substr(0, pc::Keyboard::capacity - 1)));
    EXPECT_FALSE(queue.empty());
    queue.deliver(keys);
    got += typed(keys);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(got, ">" + std::string(line));
    // An empty queue delivers nothing.
    queue.deliver(keys);
    EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace host
