// One picture shown one way, for counting instructions under callgrind:
//   velmoq_once viewer|stb WIDTH HEIGHT
// Only the function `picture_once` is meant to be counted
// (callgrind --toggle-collect=picture_once*).

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "bench/passes.h"
#include "bench/picture_file.h"

namespace {

[[gnu::noinline]] unsigned picture_once(std::string_view how, const std::string& path,
                                        ViewerPass& pass, StbDecode& stb) {
    return how == "viewer" ? pass.show(path) : stb.run(path);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view how = argc == 4 ? argv[1] : "";
    if (how != "viewer" && how != "stb") {
        std::fputs("usage: velmoq_once viewer|stb WIDTH HEIGHT\n", stderr);
        return 2;
    }
    try {
        const testing_support::ScratchDir dir;
        const std::string path = picture_file(dir, std::atoi(argv[2]), std::atoi(argv[3]));
        ViewerPass pass;
        StbDecode stb;
        std::printf("%u\n", picture_once(how, path, pass, stb));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmoq_once: %s\n", error.what());
        return 1;
    }
}
