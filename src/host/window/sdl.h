#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace host::sdl {

// An SDL call that failed, with SDL's reason.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& call)
        : std::runtime_error(call + " failed: " + SDL_GetError()) {}
};

// SDL with its video subsystem, for as long as this lives, on the first of
// `drivers` (SDL's names, separated by commas) that works.
class Video {
  public:
    explicit Video(const std::string& drivers);
    ~Video() { SDL_Quit(); }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
};

struct Deleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using Window = std::unique_ptr<SDL_Window, Deleter>;
using Renderer = std::unique_ptr<SDL_Renderer, Deleter>;
using Texture = std::unique_ptr<SDL_Texture, Deleter>;

// Takes what an SDL call made; throws Error naming the call when it made
// nothing.
template <typename T>
std::unique_ptr<T, Deleter> made(T* object, const char* call) {
    if (object == nullptr) throw Error(call);
    return std::unique_ptr<T, Deleter>(object);
}

}  // namespace host::sdl
