/* The peer for whole-process timings: a small C program that decodes one
   TARGA file with stb_image and exits. Usage: stb_decode FILE */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#include <stb/stb_image.h>
#include <stdio.h>

int main(int argc, char** argv) {
    int width, height, components;
    unsigned char* pixels;
    if (argc != 2) {
        fputs("usage: stb_decode FILE\n", stderr);
        return 2;
    }
    pixels = stbi_load(argv[1], &width, &height, &components, 0);
    if (pixels == NULL) {
        fprintf(stderr, "stb_decode: %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    printf("%dx%d, %d components\n", width, height, components);
    stbi_image_free(pixels);
    return 0;
}
