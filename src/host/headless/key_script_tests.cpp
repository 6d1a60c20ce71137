/*
 * Checks how script bytes become keys, and how a script on a descriptor waits, ends and fails. The
 * KeyScript tests feed bytes from memory and choose where the reads split them. The FdKeySource
 * tests use real pipes, FIFOs, files and signals in a single thread, so whatever a read is to find
 * must be written, closed or raised before next() is called.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "host/common/exit_status.h"
#include "host/common/host_failure.h"
#include "host/headless/fd_key_source.h"
#include "host/headless/key_script.h"
#include "pc/hardware/keyboard.h"
#include "scratch_dir.h"

namespace host {
namespace {

using testing_support::ScratchDir;

// Every key of `script` until it ends, and the status it ends with.
std::pair<std::vector<WORD>, std::optional<int>> all_keys(KeyScript& script) {
    std::vector<WORD> keys;
    for (;;) {
        const ScriptKey next = script.next();
        if (next.ended) return {keys, next.ended};
        keys.push_back(next.key);
    }
}

constexpr WORD shift_tab = pc::bios_key(pc::scan::shift_tab, 0);
constexpr WORD up = pc::bios_key(pc::scan::up, 0);

TEST(KeyScript, KeysAreTheSameWhereverTheReadsSplitTheScript) {
    const struct {
        std::string bytes;
        std::vector<WORD> keys;
    } cases[] = {
        {"", {}},
        {"ab\r", {pc::ascii_key('a'), pc::ascii_key('b'), pc::ascii_key('\r')}},
        {std::string("\0\x0f", 2), {shift_tab}},
        {std::string("a\0\x48\0\x0f\x1b", 6),
         {pc::ascii_key('a'), up, shift_tab, pc::ascii_key('\x1b')}},
        // A scan code that is itself 0, and a 0 with no scan code after it.
        {std::string("\0\0x\0", 4), {pc::bios_key(0, 0), pc::ascii_key('x')}},
        {std::string("\xff\x80", 2), {pc::ascii_key(0xFF), pc::ascii_key(0x80)}},
    };
    for (const auto& c : cases) {
        // Pieces of 1 part every 0 from its scan code; the largest size exceeds the script, which
        // then comes in one read.
        for (std::size_t piece = 1; piece <= c.bytes.size() + 1; ++piece) {
            KeyScript script(std::make_unique<BytesSource>(c.bytes, piece));
            const auto [keys, ended] = all_keys(script);
            EXPECT_EQ(keys, c.keys) << "pieces of " << piece;
            EXPECT_EQ(ended, exit_keys_ran_out);
            // The end stays the end.
            EXPECT_EQ(script.next().ended, exit_keys_ran_out);
        }
    }
}

TEST(KeyScript, AnExtendedKeyAcrossTheBufferEndIsOneKey) {
    // Whole reads of the script's own buffer: the 0 is its last byte, the
    // scan code the next read's first.
    std::string bytes(4095, 'k');
    // The explicit length keeps the 0, at which a C string would end. It lands at index 4095, the
    // last of the 4096-byte buffer, so 0x48 has to come from the next read.
    bytes += std::string("\0\x48z", 3);
    KeyScript script(bytes);
    const auto [keys, ended] = all_keys(script);
    // 4095 plain keys, one key from the pair 0 and 0x48, and the z.
    ASSERT_EQ(keys.size(), 4097u);
    EXPECT_EQ(keys[4094], pc::ascii_key('k'));
    EXPECT_EQ(keys[4095], up);
    EXPECT_EQ(keys[4096], pc::ascii_key('z'));
}

// The two ends of a pipe, the read end as a key script's.
struct ScriptPipe {
    void write(const std::string& bytes) {
        // ASSERT_EQ may only stand in a function that returns void; on failure it leaves this
        // helper, not the test that called it.
        ASSERT_EQ(::write(pipe.write.get(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    // With no writer left, the reader still gets the bytes in the pipe, then end of file.
    void close() { pipe.write.reset(); }

    // Declared before `script`, which takes over its read end: members are initialised in this
    // order.
    Pipe pipe = make_pipe(O_CLOEXEC);
    KeyScript script{std::make_unique<FdKeySource>(std::move(pipe.read), "the test's pipe")};
};

TEST(FdKeySource, KeysComeAsTheWriterSendsThem) {
    ScriptPipe pipe;
    pipe.write("a");
    // Given by count, since the literal "\0" would convert to an empty string.
    pipe.write(std::string(1, '\0'));
    EXPECT_EQ(pipe.script.next().key, pc::ascii_key('a'));
    // Sent before next() is called, which would otherwise take the 0 and wait for a scan code that
    // nobody is left to send.
    pipe.write("\x48");
    EXPECT_EQ(pipe.script.next().key, up);
    pipe.write("b");
    pipe.close();
    EXPECT_EQ(pipe.script.next().key, pc::ascii_key('b'));
    EXPECT_EQ(pipe.script.next().ended, exit_keys_ran_out);
}

TEST(FdKeySource, AnEndingSignalEndsTheWaitForTheWriter) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ScriptPipe pipe;  // the writer sends nothing, and stays
        pipe.write("a");
        EXPECT_EQ(pipe.script.next().key, pc::ascii_key('a'));
        EXPECT_EQ(pipe.script.ended(), std::nullopt);
        // The pipe is empty and its writer still open, so only this signal can bring the following
        // next() back.
        raise(signal);
        EXPECT_EQ(pipe.script.next().ended, exit_signal_base + signal);
        // The status stays after the signal has been taken, so later calls give it again.
        EXPECT_EQ(pipe.script.ended(), exit_signal_base + signal);
    }
}

TEST(FdKeySource, AReadErrorIsAHostFailureWithTheReason) {
    ScratchDir dir;
    // A folder can be opened for reading, so the error comes only with the first read.
    OpenedKeyScript opened = open_key_script(dir.typed());
    ASSERT_TRUE(opened.source) << opened.why_not;
    KeyScript script(std::move(opened.source));
    try {
        script.next();
        ADD_FAILURE() << "a folder read as a key script";
    } catch (const HostFailure& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "cannot read the key script " + dir.typed() + ": Is a directory");
    }
}

TEST(FdKeySource, AScriptThatCannotBeOpenedIsNamedWithTheReason) {
    ScratchDir dir;
    dir.write("locked", "abc");
    // Without permission bits open() fails with EACCES, except for root, for whom the case is
    // skipped below.
    chmod((dir.path() / "locked").c_str(), 0);
    const struct {
        std::string file;
        std::string reason;
        bool as_root;
    } cases[] = {
        {"missing", "No such file or directory", true},
        {"locked", "Permission denied", false},
    };
    for (const auto& c : cases) {
        if (!c.as_root && geteuid() == 0) {
            std::cout << "skipped " << c.file << ": root reads a file without read permission\n";
            continue;
        }
        const std::string path = (dir.path() / c.file).string();
        const OpenedKeyScript opened = open_key_script(path);
        EXPECT_FALSE(opened.source);
        EXPECT_EQ(opened.why_not, "cannot read the key script " + path + ": " + c.reason);
    }
}

TEST(FdKeySource, AFifoOpensBeforeItsWriter) {
    ScratchDir dir;
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    OpenedKeyScript opened = open_key_script(fifo);  // would block without O_NONBLOCK
    ASSERT_TRUE(opened.source) << opened.why_not;
    KeyScript script(std::move(opened.source));
    {
        // Does not block, as the FIFO already has its reader.
        UniqueFd writer(open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_TRUE(writer);
        ASSERT_EQ(::write(writer.get(), "q", 1), 1);
        EXPECT_EQ(script.next().key, pc::ascii_key('q'));
    }
    // The writer closed with the block above, so the empty FIFO reads as the script's end.
    EXPECT_EQ(script.next().ended, exit_keys_ran_out);
}

}  // namespace
}  // namespace host
