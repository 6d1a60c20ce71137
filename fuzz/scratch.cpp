/*
 * Makes a uniquely named folder with mkdtemp, stopping at a fault if that fails, and removes it
 * without throwing afterwards.
 */
#include "fuzz/scratch.h"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "fuzz/fault.h"

Scratch::Scratch() {
    std::string path = (std::filesystem::temp_directory_path() / "velmoq-fuzz-XXXXXX").string();
    if (mkdtemp(path.data()) == nullptr) fault("no scratch folder");
    path_ = path;
}

Scratch::~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
