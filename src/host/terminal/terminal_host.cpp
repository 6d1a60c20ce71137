#include "host/terminal/terminal_host.h"

#include <stdexcept>

namespace host {

struct TerminalHost::State {};

bool TerminalHost::available() { return false; }

TerminalHost::TerminalHost() { throw std::runtime_error("the terminal display is not built yet"); }
TerminalHost::~TerminalHost() = default;

void TerminalHost::present(const pc::VideoAdapter&) {}
std::optional<int> TerminalHost::pump(pc::Keyboard&, const pc::VideoAdapter&, bool) { return 2; }
std::optional<int> TerminalHost::pause(pc::Keyboard&, const pc::VideoAdapter&, unsigned) {
    return 2;
}
void TerminalHost::standard_output(std::string_view) {}
void TerminalHost::finished(const pc::VideoAdapter&, int) {}

}  // namespace host
