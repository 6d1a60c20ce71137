/* The limit of a whole process showing a picture, for hyperfine, done as
   carefully as VELMOQ does it: streams one 24-bit TARGA file through a
   128 KiB buffer, as the viewer's file stream reads it, and turns each row
   into 15-bit pixels with AVX2 straight into a frame in memory mapped as
   the emulated video memory is (on a huge page where the kernel gives
   one), rows from the bottom as the file keeps them. Usage:
   stream_frame FILE */
#include <errno.h>
#include <fcntl.h>
#include <immintrin.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

enum { header_size = 18, buffer_size = 128 * 1024, slack = 32 };
#define HUGE_PAGE ((size_t)2 << 20)

static unsigned char buffer[buffer_size + slack];

/* Eight 24-bit pixels (blue, green, red) to 15 bits, in 32-bit lanes; reads
   four bytes past them. */
__attribute__((target("avx2"))) static __m256i eight(const unsigned char* p) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i v = _mm256_shuffle_epi8(
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128((const __m128i*)p)),
                                _mm_loadu_si128((const __m128i*)(p + 12)), 1),
        spread);
    const __m256i five = _mm256_set1_epi32(0x1f);
    const __m256i b = _mm256_and_si256(_mm256_srli_epi32(v, 3), five);
    const __m256i g = _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(v, 11), five), 5);
    const __m256i r = _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(v, 19), five), 10);
    return _mm256_or_si256(_mm256_or_si256(r, g), b);
}

__attribute__((target("avx2"))) static void row(const unsigned char* from, uint16_t* to,
                                                size_t width) {
    size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i packed = _mm256_packus_epi32(eight(from + x * 3), eight(from + x * 3 + 24));
        _mm256_storeu_si256((__m256i*)(to + x), _mm256_permute4x64_epi64(packed, 0xd8));
    }
    for (; x < width; ++x) {
        const unsigned char* p = from + x * 3;
        to[x] = (uint16_t)((p[2] >> 3) << 10 | (p[1] >> 3) << 5 | p[0] >> 3);
    }
}

/* Zeroed memory for `size` bytes on whole huge pages, as the viewer maps
   its video memory. */
static uint16_t* frame_memory(size_t size) {
    const size_t mapped = (size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    unsigned char* start = mmap(NULL, mapped + HUGE_PAGE, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return NULL;
    unsigned char* aligned =
        (unsigned char*)(((uintptr_t)start + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE);
    madvise(aligned, mapped, MADV_HUGEPAGE);
    return (uint16_t*)aligned;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: stream_frame FILE\n", stderr);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    size_t have = 0;
    if (fd < 0) {
        fprintf(stderr, "stream_frame: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    for (ssize_t got; have < header_size; have += (size_t)got) {
        got = read(fd, buffer + have, buffer_size - have);
        if (got <= 0) break;
    }
    const size_t width = have >= header_size ? (size_t)(buffer[12] | buffer[13] << 8) : 0;
    const size_t height = have >= header_size ? (size_t)(buffer[14] | buffer[15] << 8) : 0;
    const size_t skip = header_size + (have >= header_size ? buffer[0] : 0);
    if (width == 0 || height == 0 || buffer[2] != 2 || buffer[16] != 24 || skip > have) {
        fprintf(stderr, "stream_frame: %s: not a 24-bit TARGA picture\n", argv[1]);
        return 1;
    }
    uint16_t* frame = frame_memory(width * height * 2);
    if (frame == NULL) return 1;
    const size_t stride = width * 3;
    if (stride > buffer_size) return 1;
    size_t start = skip, rows = 0;
    while (rows < height) {
        for (; rows < height && have - start >= stride; start += stride, ++rows)
            row(buffer + start, frame + (height - 1 - rows) * width, width);
        memmove(buffer, buffer + start, have - start);
        have -= start;
        start = 0;
        const ssize_t got = read(fd, buffer + have, buffer_size - have);
        if (got <= 0) break;
        have += (size_t)got;
    }
    close(fd);
    if (rows < height) {
        fprintf(stderr, "stream_frame: %s: the picture is cut short\n", argv[1]);
        return 1;
    }
    return frame[width * height / 2] == 0xffff; /* the frame is used */
}
