/*
 * Writes the held text in one go on destruction, then flushes it.
 */
#include "host/terminal/deferred_output.h"

#include <cstdio>

namespace host {

DeferredOutput::~DeferredOutput() {
    std::fwrite(text_.data(), 1, text_.size(), stdout);
    std::fflush(stdout);
}

}  // namespace host
