/*
 * Opens zlib at run time and hands out a table of its functions. The first call of zlib() runs
 * load(), which has find() look up functions by name; later calls return the same table.
 */
#include "host/render/zlib_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace render {

namespace {

constexpr char soname[] = "libz.so.1";  // the library zlib.h describes

template <typename Function>
void find(void* library, const char* name, Function& function) {
    // Function is deduced from the table's field, so the cast follows zlib.h's declaration.
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) throw std::runtime_error(std::string(soname) + " has no " + name);
}

Zlib load() {
    // Never closed: its functions serve the rest of the run.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error(std::string("cannot load zlib: ") + dlerror());
    Zlib z{};
    find(library, "gzopen", z.gzopen);
    find(library, "gzread", z.gzread);
    find(library, "gzclose", z.gzclose);
    find(library, "gzerror", z.gzerror);
    return z;
}

}  // namespace

const Zlib& zlib() {
    // If load() throws, the static stays uninitialised and the next call tries again.
    static const Zlib loaded = load();
    return loaded;
}

}  // namespace render
