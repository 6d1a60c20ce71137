// render::write_png in the web page: the browser's own PNG encoder writes
// the file into the module's file system.

#include <emscripten.h>

#include <stdexcept>
#include <vector>

#include "host/render/image.h"
#include "host/web/rgba.h"

namespace {

// The pixels are copied before the encoder runs, so the program's memory
// may grow meanwhile.
EM_ASYNC_JS(int, browser_write_png, (const char* path, const void* rgba, int width, int height), {
    const pixels = new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4));
    const canvas = new OffscreenCanvas(width, height);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    const png = await canvas.convertToBlob({type : 'image/png'});
    try {
        FS.writeFile(UTF8ToString(path), new Uint8Array(await png.arrayBuffer()));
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
