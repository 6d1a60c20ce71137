/*
 * Reads a file in one go by streaming its buffer into a string.
 */
#include "whole_file.h"

#include <fstream>
#include <sstream>

namespace testing_support {

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testing_support
