// The menu of a folder of 100,000 pictures made once, for counting
// instructions under callgrind:
//   velmoq_listing_once fill-short|fill-stems|fill-prefixed|fill-realistic FOLDER
//     (fills an empty folder)
//   velmoq_listing_once menu|least FOLDER
// "menu" is the viewer from the typed path to its menu, "least" the least
// work for that menu. Only the function `listing_once` is meant to be
// counted (callgrind --toggle-collect=*listing_once*).

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "bench/listing_folders.h"

namespace {

[[gnu::noinline]] long long listing_once(std::string_view how, const std::string& folder) {
    return how == "menu" ? menu_of(folder) : least_listing(folder);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view how = argc == 3 ? argv[1] : "";
    const std::pair<std::string_view, void (*)(const std::filesystem::path&)> fills[] = {
        {"fill-short", fill_short_names},
        {"fill-stems", fill_stems},
        {"fill-prefixed", fill_prefixed},
        {"fill-realistic", fill_realistic},
    };
    const auto fill = std::find_if(std::begin(fills), std::end(fills),
                                   [how](const auto& entry) { return entry.first == how; });
    if (fill == std::end(fills) && how != "menu" && how != "least") {
        std::fputs(
            "usage: velmoq_listing_once "
            "fill-short|fill-stems|fill-prefixed|fill-realistic|menu|least FOLDER\n",
            stderr);
        return 2;
    }
    try {
        if (fill != std::end(fills)) {
            fill->second(argv[2]);
        } else {
            std::printf("%lld\n", listing_once(how, argv[2]));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmoq_listing_once: %s\n", error.what());
        return 1;
    }
}
