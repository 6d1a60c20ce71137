#include "fuzz/fuzz_pass.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fault.h"
#include "fuzz/show_bytes.h"
#include "host/headless/key_script.h"
#include "host/recorder/recording_host.h"
#include "pc/dos/names.h"
#include "png_decode.h"
#include "whole_file.h"

namespace {

// The width and height of the PNG `bytes`, decoded whole.
std::pair<int, int> decoded_size(const std::string& bytes) {
    try {
        const render::RgbImage image = testing_support::decode_png(bytes);
        return {image.width, image.height};
    } catch (const std::runtime_error& error) {
        fault(std::string("a recorded PNG does not decode: ") + error.what());
    }
}

// Checks the one pair the recorder wrote into `dir`, and removes it.
void check_recorded(const std::filesystem::path& dir) {
    const std::filesystem::path json_file = dir / "0001.json", png_file = dir / "0001.png";
    nlohmann::json screen;
    try {
        screen = nlohmann::json::parse(testing_support::slurp(json_file));
    } catch (const nlohmann::json::exception& error) {
        fault(std::string("a recorded JSON does not parse: ") + error.what());
    }
    const auto [width, height] = decoded_size(testing_support::slurp(png_file));
    if (!screen.contains("text") &&
        (screen.at("width") != width || screen.at("height") != height)) {
        fault("a recorded picture's PNG is not at its mode's size");
    }
    std::filesystem::remove(json_file);
    std::filesystem::remove(png_file);
    if (!std::filesystem::is_empty(dir)) fault("the recorder left more than its pair");
}

// The keys of `bytes` read as a key script in reads of `piece` bytes.
std::vector<WORD> keys_of(std::string_view bytes, std::size_t piece) {
    host::KeyScript script(std::make_unique<host::BytesSource>(bytes, piece));
    std::vector<WORD> keys;
    for (host::ScriptKey next = script.next(); !next.ended; next = script.next()) {
        keys.push_back(next.key);
    }
    return keys;
}

// The names of a folder that `bytes` holds, one a line, as the folder
// lists them: sorted, each once, none empty (no file has an empty name, a
// slash or a 0 byte in it).
std::vector<std::string> folder_names(std::string_view bytes) {
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string name(bytes.substr(start, end - start));
        if (!name.empty() && name.find_first_of(std::string("/\0", 2)) == std::string::npos) {
            names.push_back(std::move(name));
        }
        start = end + 1;
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void check_short_names(std::string_view bytes) {
    const std::vector<std::string> real = folder_names(bytes);
    const std::vector<std::string> shown = pc::dos::short_names(real);
    if (shown.size() != real.size()) fault("not one 8.3 name for each name");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < real.size(); ++i) {
        if (!seen.insert(shown[i]).second) fault("two names share the 8.3 name " + shown[i]);
        if (!pc::dos::is_short_name(shown[i]) || shown[i] != pc::dos::dos_upper(shown[i])) {
            fault("not a valid 8.3 name: " + shown[i]);
        }
        // A valid name keeps its own, or the one name it differs from in
        // case alone does.
        if (pc::dos::is_short_name(real[i]) &&
            std::find(shown.begin(), shown.end(), pc::dos::dos_upper(real[i])) == shown.end()) {
            fault("no name shows as the valid name " + real[i]);
        }
    }
}

}  // namespace

void FuzzPass::run(const std::uint8_t* data, std::size_t size) {
    // The screen is recorded for one input in eight, chosen by the image ID
    // length's low bits, which the fuzzer turns both ways: encoding and
    // decoding a whole frame's PNG costs ten times the rest of the pass.
    const bool recorded = size > 0 && (data[0] & 7) == 0;
    show_bytes(data, size, [this, recorded](const pc::VideoAdapter& video) {
        if (!recorded) return;
        host::DirectoryRecorder record(scratch_.path(), font_);
        record(video);
        check_recorded(scratch_.path());
    });
    if (size == 0) return;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (keys_of(bytes, 1 + data[0]) != keys_of(bytes, size)) {
        fault("the key script's keys change with where its reads split it");
    }
    check_short_names(bytes);
}
