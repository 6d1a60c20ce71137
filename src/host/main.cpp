// velmoq-displays, the TARGA viewer on its emulated PC on every display (and
// velmoq itself in the builds that cannot link it whole: the sanitizers'
// and the fuzzer's).

#include "host/launch/open_display.h"
#include "host/launch/options.h"
#include "host/serve.h"

int main(int argc, char** argv) {
    return host::serve(host::parse_options({argv + 1, argv + argc}), host::open_display);
}
