// libFuzzer's entry: any bytes, as the making, changing and searching of a
// folder the DOS lists.

#include <cstddef>
#include <cstdint>

#include "fuzz/folder_pass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One scratch folder for the fuzzing process's every input.
    static FolderPass pass;
    pass.run(data, size);
    return 0;
}
