#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "crt/file_stream.h"

namespace crt {
namespace {

// A source that hands out a script of chunks (never more than asked for),
// fails where the script says so, and counts how often it was asked.
class ScriptedSource : public pc::dos::FileHandle {
  public:
    static constexpr long failure = -1;

    struct Step {
        std::vector<BYTE> bytes;
        bool fails = false;
    };

    ScriptedSource(std::vector<Step> steps, int& reads) : steps_(std::move(steps)), reads_(reads) {}

    long read(BYTE* buffer, std::size_t size) override {
        ++reads_;
        if (steps_.empty()) {
            return 0;
        }
        Step& step = steps_.front();
        if (step.fails) {
            steps_.erase(steps_.begin());
            return failure;
        }
        const std::size_t count = std::min(size, step.bytes.size());
        std::copy_n(step.bytes.begin(), count, buffer);
        step.bytes.erase(step.bytes.begin(), step.bytes.begin() + count);
        if (step.bytes.empty()) {
            steps_.erase(steps_.begin());
        }
        return static_cast<long>(count);
    }

  private:
    std::vector<Step> steps_;
    int& reads_;
};

struct Fixture {
    explicit Fixture(std::vector<ScriptedSource::Step> steps)
        : stream(std::make_unique<ScriptedSource>(std::move(steps), reads)) {}
    int reads = 0;
    FileStream stream;
};

std::vector<BYTE> counting_bytes(std::size_t count, std::size_t start = 0) {
    std::vector<BYTE> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<BYTE>((start + i) * 7 + 3);
    }
    return bytes;
}

TEST(FileStream, BufferIsPageAligned) {
    // The buffer is the first thing the stream reads into: catch it there.
    class AddressSource : public pc::dos::FileHandle {
      public:
        long read(BYTE* buffer, std::size_t size) override {
            address = reinterpret_cast<std::uintptr_t>(buffer);
            asked = size;
            return 0;
        }
        std::uintptr_t address = 1;
        std::size_t asked = 0;
    };
    auto owned = std::make_unique<AddressSource>();
    AddressSource* source = owned.get();
    FileStream stream(std::move(owned));
    EXPECT_EQ(stream.getc(), FileStream::eof_value);
    EXPECT_EQ(source->address % 4096, 0u);
    EXPECT_EQ(source->asked, FileStream::buffer_size);
}

TEST(FileStream, BytesThenEndOfFile) {
    Fixture f({{{0x00, 0xFF, 0x80}}});
    EXPECT_EQ(f.stream.getc(), 0x00);
    EXPECT_EQ(f.stream.getc(), 0xFF);  // a byte FFh is not the end of the file
    EXPECT_EQ(f.stream.getc(), 0x80);
    EXPECT_FALSE(f.stream.eof());
    EXPECT_EQ(f.stream.getc(), FileStream::eof_value);
    EXPECT_TRUE(f.stream.eof());
    EXPECT_FALSE(f.stream.error());
}

TEST(FileStream, WordsLowByteFirstAndOddLengthEndsInEof) {
    Fixture f({{{0x34, 0x12, 0xFF, 0xFF, 0x7F}}});
    EXPECT_EQ(f.stream.getw(), 0x1234);
    EXPECT_EQ(f.stream.getw(), 0xFFFF);
    EXPECT_FALSE(f.stream.eof());
    EXPECT_EQ(f.stream.getw(), FileStream::eof_value);  // only one byte was left
    EXPECT_TRUE(f.stream.eof());
    EXPECT_FALSE(f.stream.error());
    EXPECT_EQ(f.stream.getw(), FileStream::eof_value);
}

TEST(FileStream, EndOfFileIsStickyAndTheSourceIsNotAskedAgain) {
    // A source that would have more after reporting the end: a stream that
    // forgot its indicator would see these bytes.
    Fixture f({{{0x01}}, {{}}, {{0x02}}});
    EXPECT_EQ(f.stream.getc(), 0x01);
    EXPECT_EQ(f.stream.getc(), FileStream::eof_value);
    const int reads = f.reads;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.stream.getc(), FileStream::eof_value);
        EXPECT_EQ(f.stream.getw(), FileStream::eof_value);
    }
    EXPECT_EQ(f.reads, reads);
    EXPECT_TRUE(f.stream.eof());
    EXPECT_FALSE(f.stream.error());
}

TEST(FileStream, FailedReadSetsErrorNotEofAndIsSticky) {
    Fixture f({{{0x10, 0x20, 0x30}}, {{}, true}, {{0x40}}});
    EXPECT_EQ(f.stream.getw(), 0x2010);
    EXPECT_EQ(f.stream.getw(), FileStream::eof_value);  // second byte's read fails
    EXPECT_TRUE(f.stream.error());
    EXPECT_FALSE(f.stream.eof());
    const int reads = f.reads;
    EXPECT_EQ(f.stream.getc(), FileStream::eof_value);
    EXPECT_EQ(f.stream.getw(), FileStream::eof_value);
    EXPECT_EQ(f.reads, reads);
    EXPECT_FALSE(f.stream.eof());
}

TEST(FileStream, ReadsAcrossShortChunksAndWholeBuffers) {
    // Words split across chunk boundaries, then more than a buffer at once.
    const std::size_t big = FileStream::buffer_size + 3;
    std::vector<ScriptedSource::Step> steps = {
        {counting_bytes(1, 0)}, {counting_bytes(2, 1)}, {counting_bytes(big, 3)}};
    Fixture f(std::move(steps));
    const std::vector<BYTE> expected = counting_bytes(3 + big);
    std::size_t i = 0;
    for (; i + 1 < expected.size(); i += 2) {
        ASSERT_EQ(f.stream.getw(), expected[i] | expected[i + 1] << 8) << "at byte " << i;
    }
    for (; i < expected.size(); ++i) {
        ASSERT_EQ(f.stream.getc(), expected[i]) << "at byte " << i;
    }
    EXPECT_EQ(f.stream.getc(), FileStream::eof_value);
    EXPECT_TRUE(f.stream.eof());
    // 1 + 2 bytes, then the big chunk in two buffers, then the end.
    EXPECT_EQ(f.reads, 5);
}

TEST(FileStream, BlockReadsCopyAcrossRefillsAndStopShortAtTheEnd) {
    const std::size_t big = FileStream::buffer_size + 5;
    Fixture f({{counting_bytes(3, 0)}, {counting_bytes(big, 3)}});
    std::vector<BYTE> got(big + 10, 0);
    const std::vector<BYTE> expected = counting_bytes(3 + big);
    EXPECT_EQ(f.stream.getc(), expected[0]);
    // Across the end of the first chunk and a whole buffer.
    EXPECT_EQ(f.stream.read(got.data(), big + 1), big + 1);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + big + 1, expected.begin() + 1));
    EXPECT_FALSE(f.stream.eof());
    EXPECT_EQ(f.stream.read(got.data(), 10), 1u);  // only one byte left
    EXPECT_EQ(got[0], expected.back());
    EXPECT_TRUE(f.stream.eof());
    EXPECT_FALSE(f.stream.error());
    EXPECT_EQ(f.stream.read(got.data(), 10), 0u);
}

TEST(FileStream, ABlockReadThatFailsReturnsWhatCameBefore) {
    Fixture f({{{0x10, 0x20, 0x30}}, {{}, true}, {{0x40}}});
    BYTE got[8] = {};
    EXPECT_EQ(f.stream.read(got, sizeof got), 3u);
    EXPECT_EQ(got[2], 0x30);
    EXPECT_TRUE(f.stream.error());
    EXPECT_FALSE(f.stream.eof());
    EXPECT_EQ(f.stream.read(got, sizeof got), 0u);  // sticky: the 40h is never seen
    EXPECT_EQ(f.stream.getc(), FileStream::eof_value);
}

TEST(FileStream, TakesOnlyWhatTheBufferHoldsWhole) {
    Fixture f({{counting_bytes(5, 0)}, {counting_bytes(4, 5)}});
    const std::vector<BYTE> expected = counting_bytes(9);
    const BYTE* at = f.stream.take(3);  // the empty buffer is filled first
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(std::equal(at, at + 3, expected.begin()));
    EXPECT_EQ(f.stream.take(3), nullptr);  // two bytes held: nothing taken
    BYTE got[3] = {};
    EXPECT_EQ(f.stream.read(got, 3), 3u);  // read across the refill instead
    EXPECT_EQ(got[0], expected[3]);
    EXPECT_EQ(got[2], expected[5]);
    at = f.stream.take(3);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at[2], expected[8]);
    EXPECT_EQ(f.reads, 2);
    EXPECT_EQ(f.stream.take(1), nullptr);  // the end
    EXPECT_TRUE(f.stream.eof());
}

TEST(FileStream, UngetcAtTheBufferStartAndAfterARefill) {
    Fixture f({{{0x01, 0x02}}, {{0x03, 0x04}}});
    EXPECT_EQ(f.stream.ungetc(0x55), FileStream::eof_value);  // nothing read yet
    EXPECT_EQ(f.stream.getc(), 0x01);
    EXPECT_EQ(f.stream.ungetc(0x01), 0x01);
    EXPECT_EQ(f.stream.getc(), 0x01);
    EXPECT_EQ(f.stream.getc(), 0x02);
    EXPECT_EQ(f.stream.getc(), 0x03);  // the first byte of the refilled buffer
    EXPECT_EQ(f.stream.ungetc(0x03), 0x03);
    EXPECT_EQ(f.stream.getw(), 0x0403);
    EXPECT_EQ(f.stream.ungetc(FileStream::eof_value), FileStream::eof_value);
    EXPECT_EQ(f.stream.getc(), FileStream::eof_value);
}

}  // namespace
}  // namespace crt
