// velmoq, the TARGA viewer on its emulated PC: serves what needs no display
// itself, and hands a run on a display over to velmoq-displays.

#include <utility>

#include "host/headless/open_headless.h"
#include "host/launch/hand_over.h"
#include "host/launch/options.h"
#include "host/serve.h"

int main(int argc, char** argv) {
    host::ParsedOptions parsed = host::parse_options({argv + 1, argv + argc});
    if (host::shown_on_a_display(parsed)) return host::hand_over(argv);
    return host::serve(std::move(parsed), host::open_headless);
}
