/* The peer for whole-process timings: a small C program that reads one
   TARGA file into page-aligned memory, as the viewer's file stream does,
   decodes it with stb_image and exits. Usage: stb_decode FILE */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#include <errno.h>
#include <stb/stb_image.h>
#include <stdio.h>
#include <string.h>

#include "bench/page_buffer.h"

int main(int argc, char** argv) {
    struct PageBuffer file = {NULL, 0, 0};
    int width, height, components;
    unsigned char* pixels;
    if (argc != 2) {
        fputs("usage: stb_decode FILE\n", stderr);
        return 2;
    }
    if (page_buffer_read(&file, argv[1]) != 0) {
        fprintf(stderr, "stb_decode: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    pixels = stbi_load_from_memory(file.data, (int)file.size, &width, &height, &components, 0);
    page_buffer_free(&file);
    if (pixels == NULL) {
        fprintf(stderr, "stb_decode: %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    printf("%dx%d, %d components\n", width, height, components);
    stbi_image_free(pixels);
    return 0;
}
