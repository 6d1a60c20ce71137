/*
 * Reads whole files into one reusable page-aligned buffer: the file's size sets the room reserved,
 * then pread fills it. The struct must start zeroed, since its capacity and pointer are used at
 * the first read.
 */
#include "bench/page_buffer.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

enum { page_size = 4096 };

static int reserve(struct PageBuffer* buffer, size_t size) {
    const size_t pages = (size + page_size - 1) / page_size;
    unsigned char* data;
    if (size <= buffer->capacity) return 0;
    /* aligned_alloc wants a multiple of the alignment: 4097 bytes become 2 pages, 8192. The old
       block is freed only once the new one exists, and its contents are not carried over. */
    data = aligned_alloc(page_size, pages * page_size);
    if (data == NULL) return -1;
    free(buffer->data);
    buffer->data = data;
    buffer->capacity = pages * page_size;
    return 0;
}

static int read_all(int fd, struct PageBuffer* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t count = pread(fd, buffer->data + done, size - done, (off_t)done);
        if (count < 0) return -1;
        if (count == 0) break; /* the file became shorter */
        done += (size_t)count;
    }
    buffer->size = done;
    return 0;
}

int page_buffer_read(struct PageBuffer* buffer, const char* path) {
    struct stat status;
    int result = -1;
    int saved;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, &status) == 0 && reserve(buffer, (size_t)status.st_size) == 0)
        result = read_all(fd, buffer, (size_t)status.st_size);
    /* close may change errno, which the caller needs from the failed step. */
    saved = errno;
    close(fd);
    errno = saved;
    return result;
}

void page_buffer_free(struct PageBuffer* buffer) {
    free(buffer->data);
    buffer->data = NULL;
    buffer->size = 0;
    buffer->capacity = 0;
}
