/*
 * Feeds raw terminal bytes to decode_keys and compares the BIOS keys that come out, once with the
 * input taken as ended and once with more bytes still possible. The same unfinished bytes give
 * different results: a lone ESC is a key in the first case and is left untaken in the second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/key_decoder.h"
#include "pc/hardware/keyboard.h"

namespace host {
namespace {

// A key without a character: the scan code with a zero ASCII byte.
constexpr WORD ext(BYTE scan) {
    return pc::bios_key(scan, 0);
}
WORD key(char c) {
    return pc::ascii_key(static_cast<BYTE>(c));
}

// Every key in `bytes`, decoded as if nothing more is coming.
std::vector<WORD> decode_all(std::string_view bytes) {
    std::deque<WORD> keys;
    // With nothing more to come no byte may be left over, not even those that give no key.
    EXPECT_EQ(decode_keys(bytes, false, keys), bytes.size());
    return {keys.begin(), keys.end()};
}

// A modifier is dropped, so ESC [1;5A is plain up. The numbers skip 16: 15~ is f1 + 4 and 17~ is
// f1 + 5. An unfinished ESC [ falls back to two keys, while a complete but unused sequence gives
// none.
TEST(KeyDecoder, ByteSequencesGiveBiosKeys) {
    using namespace pc::scan;
    const struct {
        // A std::string, since the case with a NUL byte needs its length of 2 kept.
        std::string bytes;
        std::vector<WORD> keys;
    } cases[] = {
        {"a", {key('a')}},
        {"Z ~", {key('Z'), pc::bios_key(0x39, ' '), key('~')}},
        {"\t", {pc::bios_key(0x0F, 9)}},
        {"\r", {pc::bios_key(0x1C, 13)}},
        {"\n", {pc::bios_key(0x1C, 13)}},
        {"\x7f", {pc::bios_key(0x0E, 8)}},
        {"\b", {pc::bios_key(0x0E, 8)}},
        {"\x1b", {pc::bios_key(0x01, 27)}},
        {"\x1b\x1b", {key('\x1b'), key('\x1b')}},
        {"\x1bx", {key('\x1b'), key('x')}},
        {"\x1b[", {key('\x1b'), key('[')}},
        {"\x1b[Z", {ext(shift_tab)}},
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {ext(up), ext(down), ext(right), ext(left)}},
        {"\x1bOA\x1bOB\x1bOC\x1bOD", {ext(up), ext(down), ext(right), ext(left)}},
        {"\x1b[1;5A", {ext(up)}},
        {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {ext(home), ext(home), ext(home), ext(home)}},
        {"\x1b[F\x1bOF\x1b[4~\x1b[8~", {ext(end), ext(end), ext(end), ext(end)}},
        {"\x1b[5~\x1b[6~\x1b[3~", {ext(page_up), ext(page_down), ext(del)}},
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(f1), ext(f1 + 1), ext(f1 + 2), ext(f1 + 3)}},
        {"\x1b[1;2P", {ext(f1)}},
        {"\x1b[11~\x1b[15~", {ext(f1), ext(f1 + 4)}},
        {"\x1b[17~\x1b[18~\x1b[21~", {ext(f1 + 5), ext(f1 + 6), ext(f1 + 9)}},
        {"\x1b[[A\x1b[[B\x1b[[E", {ext(f1), ext(f1 + 1), ext(f1 + 4)}},  // Linux console
        {"\x1bOM", {pc::bios_key(0x1C, 13)}},
        // Keys the PC program has no use for are passed over whole.
        {"\x1b[2~x", {key('x')}},
        {"\x1b[24~x", {key('x')}},
        {"\x1b[?1;2cx", {key('x')}},
        {"\x1b[[Zx", {key('x')}},
        {"\xc3\xa9x", {key('x')}},
        {"\xe2\x82\xac.", {key('.')}},
        {std::string("\0x", 2), {key('x')}},
        {"ab\x1b[Bc", {key('a'), key('b'), ext(down), key('c')}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_all(c.bytes), c.keys) << testing::PrintToString(c.bytes);
    }
}

// Of ESC [A x ESC [2, the first 3 + 1 bytes are taken and the last 3 wait. ESC x starts no
// sequence, so both bytes are taken at once.
TEST(KeyDecoder, WaitsForTheRestOfASequence) {
    const struct {
        std::string bytes;
        std::size_t taken;
        std::vector<WORD> keys;
    } cases[] = {
        {"\x1b", 0, {}},
        {"\x1b[", 0, {}},
        {"\x1b[1", 0, {}},
        {"\x1b[1;", 0, {}},
        {"\x1bO", 0, {}},
        {"\x1b[[", 0, {}},
        {"\xc3", 0, {}},
        {"x\x1b", 1, {key('x')}},
        {"\x1b[Ax\x1b[2", 4, {ext(pc::scan::up), key('x')}},
        {"\x1bx", 2, {key('\x1b'), key('x')}},
    };
    for (const auto& c : cases) {
        std::deque<WORD> keys;
        EXPECT_EQ(decode_keys(c.bytes, true, keys), c.taken) << testing::PrintToString(c.bytes);
        // Copied to a vector because a deque does not compare with one.
        EXPECT_EQ(std::vector<WORD>(keys.begin(), keys.end()), c.keys)
            << testing::PrintToString(c.bytes);
    }
}

}  // namespace
}  // namespace host
