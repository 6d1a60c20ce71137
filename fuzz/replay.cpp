// Passes each file named on the command line (or each file of a directory
// named there) through what the fuzz targets try it on, as a picture and as
// a folder: the inputs the fuzzers once found faults with, and the folders'
// seeds, replayed in every build, under the sanitizers where the build has
// them.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/folder_pass.h"
#include "fuzz/fuzz_pass.h"

namespace {

struct Passes {
    FuzzPass picture;
    FolderPass folder;
};

void show_file(Passes& passes, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + path.string());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    passes.picture.run(data, bytes.size());
    passes.folder.run(data, bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    int shown = 0;
    try {
        Passes pass;
        for (int i = 1; i < argc; ++i) {
            const std::filesystem::path path = argv[i];
            if (!std::filesystem::is_directory(path)) {
                show_file(pass, path);
                ++shown;
                continue;
            }
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.')
                    continue;
                show_file(pass, entry.path());
                ++shown;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmoq_fuzz_replay: %s\n", error.what());
        return 1;
    }
    std::printf("%d inputs shown\n", shown);
}
