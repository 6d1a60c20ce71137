#pragma once

#include <optional>
#include <string_view>

namespace pc {

class Keyboard;
class VideoAdapter;

// What the emulated PC needs from the display it is shown on. The machine
// calls a host only when the program waits (for a key, a line or a pause)
// or ends; between those calls the program runs without interruption.
//
// A method that returns a status reports that the run is over (the person
// closed the window, a signal came, the key script ran out): the machine then
// ends the program with that process exit status.
class Host {
  public:
    virtual ~Host() = default;

    // Show the adapter's screen as it is now (text cells and cursor, or the
    // frame buffer of the graphics mode).
    virtual void present(const VideoAdapter& video) = 0;

    // Move the person's key presses into `keys`. With `wait`, block without
    // spinning until at least one key is buffered; without, take only what
    // has already arrived.
    virtual std::optional<int> pump(Keyboard& keys, const VideoAdapter& video, bool wait) = 0;

    // Let `seconds` pass while the screen stays shown; keys typed meanwhile
    // stay buffered for the program.
    virtual std::optional<int> pause(Keyboard& keys, const VideoAdapter& video,
                                     unsigned seconds) = 0;

    // Text the program wrote to its standard output, for the process's own.
    virtual void standard_output(std::string_view text) = 0;

    // The program has ended with `status`; the screen is as it left it.
    virtual void finished(const VideoAdapter& video, int status) = 0;
};

}  // namespace pc
