#include "host/window/window_host.h"

namespace host {

struct WindowHost::State {};

std::unique_ptr<WindowHost> WindowHost::open(std::string& why_not) {
    why_not = "the window display is not built yet";
    return nullptr;
}

WindowHost::WindowHost(std::unique_ptr<State> state) : state_(std::move(state)) {}
WindowHost::~WindowHost() = default;

void WindowHost::present(const pc::VideoAdapter&) {}
std::optional<int> WindowHost::pump(pc::Keyboard&, const pc::VideoAdapter&, bool) { return 0; }
std::optional<int> WindowHost::pause(pc::Keyboard&, const pc::VideoAdapter&, unsigned) {
    return 0;
}
void WindowHost::standard_output(std::string_view) {}
void WindowHost::finished(const pc::VideoAdapter&, int) {}

}  // namespace host
