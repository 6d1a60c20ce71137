/* What a careful C program does for the run velmoq makes when it lists an
   empty folder, for hyperfine beside a velmoq run and the no-op: the same
   system calls and no more. It opens the key script (not blocking, as for
   a FIFO, then blocking), asks whether standard output is a terminal,
   catches SIGINT, SIGTERM and SIGHUP through a pipe, maps video memory on
   a huge page, waits for the keys and reads them, looks at each folder of
   the path they type and reads the folder, says goodbye, and puts it all
   back. Usage: empty_run KEYS */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#define HUGE_PAGE ((size_t)2 << 20)

static int signal_pipe[2];

static void note_signal(int signal) {
    const unsigned char byte = (unsigned char)signal;
    (void)!write(signal_pipe[1], &byte, 1);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: empty_run KEYS\n", stderr);
        return 2;
    }
    const int keys = open(argv[1], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (keys < 0 || fcntl(keys, F_SETFL, fcntl(keys, F_GETFL) & ~O_NONBLOCK) < 0) return 2;
    const int terminal = isatty(STDOUT_FILENO);
    if (pipe2(signal_pipe, O_NONBLOCK | O_CLOEXEC) < 0) return 4;
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction action = {0}, previous[3];
    action.sa_handler = note_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(signals[i], &action, &previous[i]);
    void* video = mmap(NULL, HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (video == MAP_FAILED) return 4;
    madvise(video, HUGE_PAGE, MADV_HUGEPAGE);

    struct pollfd waits[] = {{keys, POLLIN, 0}, {signal_pipe[0], POLLIN, 0}};
    char path[4096];
    ssize_t got = poll(waits, 2, -1) == 1 ? read(keys, path, sizeof path - 1) : -1;
    if (got <= 0) return 3;
    path[got - 1] = '\0'; /* the RETURN */
    struct stat status;
    char folder[sizeof path];
    for (size_t end = 1; end <= strlen(path); ++end) {
        if (path[end] != '/' && path[end] != '\0') continue;
        memcpy(folder, path, end);
        folder[end] = '\0';
        if (fstatat(AT_FDCWD, folder, &status, AT_SYMLINK_NOFOLLOW) < 0) return 1;
    }
    DIR* listed = opendir(path);
    if (listed == NULL) return 1;
    int pictures = 0;
    for (const struct dirent* entry; (entry = readdir(listed)) != NULL;) {
        const size_t length = strlen(entry->d_name);
        pictures += length > 4 && strcasecmp(entry->d_name + length - 4, ".tga") == 0;
    }
    static const char farewell[] = "\nNo File Selected.  Exiting...\n";
    (void)!write(STDOUT_FILENO, farewell, sizeof farewell - 1);
    closedir(listed);
    munmap(video, HUGE_PAGE);
    for (int i = 0; i < 3; ++i) sigaction(signals[i], &previous[i], NULL);
    close(signal_pipe[0]);
    close(signal_pipe[1]);
    close(keys);
    if (pictures == 0) fprintf(stderr, "empty_run: %s: the folder holds no *.tga files\n", path);
    return terminal < 0;
}
