// render::write_png in the web page: the browser's own PNG encoder writes
// the file into the module's file system.

#include <emscripten.h>

#include <stdexcept>
#include <vector>

#include "host/render/image.h"
#include "host/web/rgba.h"

namespace {

// A canvas's data URL is encoded at once, where a blob would make the
// program wait for the encoder.
EM_JS(int, browser_write_png, (const char* path, const void* rgba, int width, int height), {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    const base64 = canvas.toDataURL('image/png').split(',')[1];
    const text = atob(base64);
    const png = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) png[i] = text.charCodeAt(i);
    try {
        FS.writeFile(UTF8ToString(path), png);
        return 1;
    } catch (error) {
        return 0;
    }
});

}  // namespace

namespace render {

void write_png(const std::string& path, const RgbImage& image) {
    std::vector<std::uint8_t> rgba;
    host::to_rgba(image, rgba);
    if (browser_write_png(path.c_str(), rgba.data(), image.width, image.height) == 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace render
