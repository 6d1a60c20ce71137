#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "crt/file_stream.h"
#include "program/plothi.h"
#include "program/velmoq.h"
#include "tools/tga_writer.h"
#include "viewer_harness.h"

namespace {

using testing_support::LoadedProgram;
using testing_support::tga_header;

constexpr std::size_t no_failure = std::string::npos;

// A file in memory, handed out in pieces of `piece` bytes, whose reads fail
// from byte `fail_at` on.
class MemoryHandle : public pc::dos::FileHandle {
  public:
    MemoryHandle(const std::string& bytes, std::size_t piece, std::size_t fail_at)
        : bytes_(bytes), piece_(piece), fail_at_(fail_at) {}

    long read(BYTE* buffer, std::size_t size) override {
        if (at_ >= fail_at_) return -1;
        std::size_t count = std::min({size, piece_, bytes_.size() - at_});
        if (fail_at_ != no_failure && at_ + count > fail_at_) return -1;  // this piece is lost
        std::memcpy(buffer, bytes_.data() + at_, count);
        at_ += count;
        return static_cast<long>(count);
    }

  private:
    const std::string& bytes_;
    std::size_t piece_;
    std::size_t fail_at_;
    std::size_t at_ = 0;
};

struct Picture {
    int width, height, bits, descriptor;
    std::string file;     // header and pixels, perhaps cut short
    std::size_t piece;    // how much one read of the file hands out
    std::size_t fail_at;  // where reads start failing, or no_failure
};

struct Drawn {
    std::vector<BYTE> memory;
    std::vector<WORD> banks;  // the window positions set, in order
};

Drawn drawn(const LoadedProgram& program) {
    const BYTE* memory = program.machine.video().memory();
    Drawn d{{memory, memory + pc::VideoAdapter::memory_size}, {}};
    for (const REGS& call : program.vbe_calls(0x05)) d.banks.push_back(call.x.dx);
    return d;
}

// Where the bytes the viewer can read end: the read that meets the failure
// loses the whole piece it asked for.
std::size_t readable(const Picture& p) {
    if (p.fail_at == no_failure) return p.file.size();
    const std::size_t buffer = crt::FileStream::buffer_size;
    const std::size_t step = std::min(buffer, p.piece);
    return std::min(p.file.size(), p.fail_at / step * step);
}

// The picture drawn one pixel at a time through plot, from the bytes as
// the file holds them: missing ones are 255, and a failed read stops the
// drawing after the last whole pixel before it.
Drawn through_plot(const Picture& p) {
    LoadedProgram program;
    Set_Vid(p.width > 640 || p.height > 480 ? 0x113 : 0x110);
    const int bytes = (p.bits + 7) / 8;
    const std::size_t end = readable(p);
    const bool fails = end < p.file.size();
    std::size_t at = tga::header_size;
    for (int row = 0; row < p.height; ++row) {
        const int y = p.descriptor & 0x20 ? row : p.height - 1 - row;
        for (int col = 0; col < p.width; ++col, at += bytes) {
            if (fails && at + bytes > end) return drawn(program);
            auto byte = [&](int i) -> BYTE { return at + i < end ? p.file[at + i] : 255; };
            const WORD color =
                bytes == 2 ? (byte(0) | byte(1) << 8) & 0x7FFF : HiColor(byte(2), byte(1), byte(0));
            const int x = p.descriptor & 0x10 ? p.width - 1 - col : col;
            plot(x, y, color);
        }
    }
    return drawn(program);
}

Drawn through_display_pass(const Picture& p, int vector_bits) {
    LoadedProgram program;
    Row_Vector_Bits = vector_bits;
    crt::FileStream stream(std::make_unique<MemoryHandle>(p.file, p.piece, p.fail_at));
    TGA tga;
    read_header(&stream, &tga);
    EXPECT_TRUE(display_picture(&stream, &tga));
    return drawn(program);
}

TEST(DisplayPass, DrawsRowsExactlyAsPlotDrawsEachPixel) {
    std::mt19937 random(20261224);
    auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    struct Size {
        int width, height;
    };
    std::vector<Size> sizes = {{1, 1}, {640, 480}, {641, 1}, {1, 481}, {800, 600}};
    for (int i = 0; i < 2; ++i) {
        sizes.push_back({between(1, 640), between(1, 480)});    // the 640x480 mode
        sizes.push_back({between(641, 800), between(1, 600)});  // the 800x600 mode
    }
    for (int bits : {15, 16, 24, 32}) {
        for (int origin : {0x00, 0x10, 0x20, 0x30}) {
            for (const Size& size : sizes) {
                for (int ending = 0; ending < 3; ++ending) {  // whole, cut short, failing
                    Picture p{size.width, size.height, bits,      origin | between(0, 8),
                              {},         0,           no_failure};
                    p.file = tga_header({.width = static_cast<std::uint16_t>(p.width),
                                         .height = static_cast<std::uint16_t>(p.height),
                                         .bits_per_pixel = static_cast<std::uint8_t>(p.bits),
                                         .descriptor = static_cast<std::uint8_t>(p.descriptor)});
                    const std::size_t pixels =
                        static_cast<std::size_t>(p.width) * p.height * ((bits + 7) / 8);
                    for (std::size_t b = 0; b < pixels; ++b) p.file += static_cast<char>(random());
                    // Pieces of at least a header, so that the header is read whole.
                    p.piece = static_cast<std::size_t>(between(tga::header_size + 1, 70000));
                    const std::size_t somewhere = tga::header_size + 1 + random() % pixels;
                    if (ending == 1) p.file.resize(somewhere);
                    if (ending == 2 && std::max(somewhere, p.piece) < p.file.size()) {
                        p.fail_at = std::max(somewhere, p.piece);
                    }
                    SCOPED_TRACE(testing::Message()
                                 << p.width << "x" << p.height << " " << bits
                                 << " bits, descriptor " << p.descriptor << ", ending " << ending
                                 << " at " << somewhere << ", pieces of " << p.piece);
                    const Drawn expected = through_plot(p);
                    for (int vector_bits : testing_support::row_vector_widths()) {
                        SCOPED_TRACE(testing::Message() << vector_bits << "-bit vectors");
                        const Drawn actual = through_display_pass(p, vector_bits);
                        EXPECT_EQ(actual.banks, expected.banks);
                        EXPECT_TRUE(actual.memory == expected.memory);
                    }
                }
            }
        }
    }
}

}  // namespace
