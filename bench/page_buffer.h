#ifndef VELMOQ_BENCH_PAGE_BUFFER_H
#define VELMOQ_BENCH_PAGE_BUFFER_H

/* A file read whole into memory that starts at a page boundary, as the
   viewer's file stream reads its file: the kernel's copy into a buffer that
   starts part-way into a page is several times slower, so every side of a
   comparison reads into memory placed alike. C, for the small C program of
   the whole-process timings as well as for the benchmarks. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct PageBuffer {
    unsigned char* data;
    size_t size;     /* the bytes of the last file read */
    size_t capacity; /* kept between reads, a whole number of pages */
};

/* Reads the file `path` whole into `buffer`, growing it when it is too
   small; returns 0, or -1 with errno set. */
int page_buffer_read(struct PageBuffer* buffer, const char* path);

void page_buffer_free(struct PageBuffer* buffer);

#ifdef __cplusplus
}
#endif

#endif
