#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A whole file's bytes; empty when it cannot be read.
std::string slurp(const std::filesystem::path& path);

}  // namespace testing_support
