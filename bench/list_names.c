/* The least a whole process does for the menu of a folder, for hyperfine,
   beside velmoq's whole run to its menu of the same folder: reads every
   name into one block, sorts them in byte order and looks at the files in
   that order until it has the first 120 pictures (regular files whose
   names end in .tga, in any case). Usage: list_names FOLDER */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

enum { max_files = 120 };

static int by_bytes(const void* a, const void* b) {
    return strcmp(*(const char* const*)a, *(const char* const*)b);
}

static int is_picture(const char* name) {
    const size_t size = strlen(name);
    return size > 4 && strcasecmp(name + size - 4, ".tga") == 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: list_names FOLDER\n", stderr);
        return 2;
    }
    DIR* dir = opendir(argv[1]);
    if (dir == NULL) {
        fprintf(stderr, "list_names: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    size_t used = 0, room = 1 << 20, count = 0;
    char* block = malloc(room);
    struct dirent* entry;
    while (block != NULL && (entry = readdir(dir)) != NULL) {
        const size_t size = strlen(entry->d_name) + 1;
        if (entry->d_name[0] == '.') continue;
        if (used + size > room) block = realloc(block, room *= 2);
        if (block == NULL) break;
        memcpy(block + used, entry->d_name, size);
        used += size;
        ++count;
    }
    const char** names = malloc((count + 1) * sizeof *names);
    if (block == NULL || names == NULL) return 1;
    for (size_t at = 0, i = 0; i < count; at += strlen(block + at) + 1) names[i++] = block + at;
    qsort(names, count, sizeof *names, by_bytes);
    int found = 0;
    for (size_t i = 0; i < count && found < max_files; ++i) {
        struct stat status;
        if (is_picture(names[i]) && fstatat(dirfd(dir), names[i], &status, 0) == 0 &&
            S_ISREG(status.st_mode)) {
            ++found;
        }
    }
    closedir(dir);
    return found == 0;
}
