// libFuzzer's entry: any bytes, as a TARGA file, through the viewer.

#include <cstddef>
#include <cstdint>

#include "fuzz/show_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    show_bytes(data, size);
    return 0;
}
