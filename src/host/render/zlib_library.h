#pragma once

#include <zlib.h>

namespace render {

// The functions of zlib the native build calls, from the library loaded
// the first time a run needs one of them, to read the console font: a run
// that draws no text, as a headless run unrecorded, never loads it.
struct Zlib {
    decltype(&::gzopen) gzopen;
    decltype(&::gzread) gzread;
    decltype(&::gzclose) gzclose;
    decltype(&::gzerror) gzerror;
};

// zlib, loaded on the first call and kept for the run; throws
// std::runtime_error, saying why, when it cannot be loaded.
const Zlib& zlib();

}  // namespace render
