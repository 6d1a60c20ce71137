// libFuzzer's entry: any bytes, as a TARGA file through the viewer and the
// recorder, and as a key script.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_pass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One scratch folder and font for the fuzzing process's every input.
    static FuzzPass pass;
    pass.run(data, size);
    return 0;
}
