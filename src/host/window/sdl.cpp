#include "host/window/sdl.h"

namespace host::sdl {

Video::Video() {
    // The window host watches SIGINT, SIGTERM and SIGHUP itself, to end the
    // run with the right status; SDL would turn two of them into a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw Error("SDL_Init");
}

}  // namespace host::sdl
