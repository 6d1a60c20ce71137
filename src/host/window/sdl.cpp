#include "host/window/sdl.h"

namespace host::sdl {

Video::Video(const std::string& drivers) {
    // The window display watches SIGINT, SIGTERM and SIGHUP itself, to end
    // the run with the right status; SDL would turn two of them into a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only a window a person sees: SDL would otherwise fall back on drivers
    // that draw nowhere. SDL_VIDEODRIVER, when the person sets it, comes
    // before this hint.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw Error("SDL_Init");
}

}  // namespace host::sdl
