/* The least a whole process showing a picture must do, for hyperfine: read
   one TARGA file into page-aligned memory, as the viewer's file stream
   does, and copy one 15-bit frame of its size (two bytes a pixel) into
   memory of its own, as drawing into video memory would. Usage:
   read_copy FILE */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bench/page_buffer.h"

enum { header_size = 18 };

int main(int argc, char** argv) {
    struct PageBuffer file = {NULL, 0, 0};
    size_t width, height, frame;
    unsigned char* screen;
    if (argc != 2) {
        fputs("usage: read_copy FILE\n", stderr);
        return 2;
    }
    if (page_buffer_read(&file, argv[1]) != 0) {
        fprintf(stderr, "read_copy: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    width = file.size >= header_size ? file.data[12] | file.data[13] << 8 : 0;
    height = file.size >= header_size ? file.data[14] | file.data[15] << 8 : 0;
    frame = width * height * 2;
    if (frame == 0 || header_size + frame > file.size) {
        fprintf(stderr, "read_copy: %s: not a picture of at least 16 bits a pixel\n", argv[1]);
        return 1;
    }
    screen = malloc(frame);
    if (screen == NULL) return 1;
    memcpy(screen, file.data + header_size, frame);
    printf("%zux%zu, %u\n", width, height, screen[frame / 2]);
    free(screen);
    page_buffer_free(&file);
    return 0;
}
