#include "fuzz/show_bytes.h"

#include <algorithm>
#include <memory>

#include "crt/file_stream.h"
#include "host/headless/headless_host.h"
#include "host/run/run.h"
#include "pc/machine.h"
#include "program/velmoq.h"

namespace {

// The bytes as a file that is read in odd-sized pieces, so that buffer
// refills land at every position within a pixel.
class ByteHandle : public pc::dos::FileHandle {
  public:
    static constexpr std::size_t piece = 4093;

    ByteHandle(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

    long read(BYTE* buffer, std::size_t size) override {
        const std::size_t count = std::min({size, left_, piece});
        std::copy_n(data_, count, buffer);
        data_ += count;
        left_ -= count;
        return static_cast<long>(count);
    }

  private:
    const std::uint8_t* data_;
    std::size_t left_;
};

}  // namespace

void show_bytes(const std::uint8_t* data, std::size_t size,
                const std::function<void(const pc::VideoAdapter&)>& shown) {
    host::HeadlessHost host("", nullptr);
    pc::Machine machine(host);
    load_velmoq(machine);
    crt::FileStream stream(std::make_unique<ByteHandle>(data, size));
    TGA tga;
    try {
        read_header(&stream, &tga);
        display_picture(&stream, &tga);
    } catch (const pc::ProgramExit&) {
        // Set_Vid ends the program when the adapter refuses the mode.
    }
    if (shown) shown(machine.video());
}
