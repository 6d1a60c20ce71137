#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace render {
class ConsoleFont;
}
namespace pc::dos {
struct FileLog;
}

namespace host {

class StandardOutput;

enum class Display { automatic, window, terminal, headless };
// How the window fills its 4:3 area: whole multiples of each pixel, then a
// linear step for the rest (sharp), or whole multiples only (integer).
enum class Scale { sharp, integer };
// The form of a picture on the terminal: the best the terminal has, or one
// chosen whatever it says.
enum class PictureForm { best, kitty, iterm2, sixels, symbols };
// How many colours the terminal is drawn in: as found out, or as chosen;
// after automatic, each has fewer than the one before it.
enum class Colours { automatic, full, c256, c16, c8, c2 };

// What opening a display needs to know, taken from the host's options.
struct DisplaySettings {
    Display display = Display::automatic;
    Scale scale = Scale::sharp;
    PictureForm picture_form = PictureForm::best;  // on the terminal
    Colours colours = Colours::automatic;          // on the terminal
    std::optional<std::string> keys;               // the key script file; standard input if none
    // The console font for whoever draws text, loaded when first asked for.
    render::ConsoleFont* font = nullptr;
    // Where the program's standard output goes.
    StandardOutput* output = nullptr;
    // What the program last did with files, for a window's title.
    const pc::dos::FileLog* files = nullptr;
    // For a window: given the pictures or the folder dropped on it; true
    // when a new run is to show them, and the run shown ends for it; false
    // when they are refused, said why.
    std::function<bool(const std::vector<std::string>& paths)> dropped;
    // For a window: the window systems whose servers answered, as SDL
    // names its video drivers ("x11,wayland").
    std::string window_systems;
};

}  // namespace host
