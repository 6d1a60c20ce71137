/* Times whole processes by turns: each turn runs every command once, in an
   order that moves on by one each turn, so that a change in the machine's
   load meets every command alike, as runs of one command after another
   (hyperfine's) do not. The time of a run is from just before its spawn to
   its end as wait4 reports it; standard output and error go to /dev/null.
   Prints in JSON, as hyperfine's --export-json does, each command's median
   time in seconds and its time in each turn, the turns in order, so that
   any two commands' times can be compared turn by turn.
   Usage: by_turns TURNS WARMUP NAME COMMAND [NAME COMMAND ...]
   (a COMMAND is split at spaces; no quoting) */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench/median.h"

extern char** environ;

enum { most_commands = 16, most_words = 32 };

struct command {
    const char* name;
    char* words[most_words + 1];
    double* times;
};

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* Splits `line` at spaces into `words`, null-terminated; false if too many. */
static int split(char* line, char** words) {
    int count = 0;
    for (char* word = strtok(line, " "); word != NULL; word = strtok(NULL, " ")) {
        if (count == most_words) return 0;
        words[count++] = word;
    }
    words[count] = NULL;
    return count > 0;
}

/* One run of `command`: its time in seconds, or -1 if it could not run or
   did not end with status 0. */
static double run(const struct command* command, const posix_spawn_file_actions_t* quiet) {
    pid_t pid;
    const double start = now();
    if (posix_spawn(&pid, command->words[0], quiet, NULL, command->words, environ) != 0) return -1;
    int status;
    if (waitpid(pid, &status, 0) != pid) return -1;
    const double end = now();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? end - start : -1;
}

int main(int argc, char** argv) {
    if (argc < 5 || argc % 2 == 0 || (argc - 3) / 2 > most_commands) {
        fputs("usage: by_turns TURNS WARMUP NAME COMMAND [NAME COMMAND ...]\n", stderr);
        return 2;
    }
    const int turns = atoi(argv[1]), warmup = atoi(argv[2]);
    const int count = (argc - 3) / 2;
    if (turns < 1 || warmup < 0) {
        fputs("by_turns: TURNS must be at least 1 and WARMUP at least 0\n", stderr);
        return 2;
    }
    struct command commands[most_commands];
    for (int i = 0; i < count; ++i) {
        commands[i].name = argv[3 + 2 * i];
        commands[i].times = calloc((size_t)turns, sizeof(double));
        if (!split(argv[4 + 2 * i], commands[i].words) || commands[i].times == NULL) {
            fprintf(stderr, "by_turns: cannot take the command of %s\n", commands[i].name);
            return 2;
        }
    }
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    for (int turn = -warmup; turn < turns; ++turn) {
        double times[most_commands];
        for (int k = 0; k < count; ++k) {
            const int i = ((turn + warmup) + k) % count;
            times[i] = run(&commands[i], &quiet);
            if (times[i] < 0) {
                fprintf(stderr, "by_turns: %s failed\n", commands[i].name);
                return 1;
            }
        }
        if (turn < 0) continue;
        for (int i = 0; i < count; ++i) commands[i].times[turn] = times[i];
    }
    printf("{\"results\": [");
    for (int i = 0; i < count; ++i) {
        printf("%s\n  {\"command\": \"%s\", \"times\": [", i ? "," : "", commands[i].name);
        for (int turn = 0; turn < turns; ++turn) {
            printf("%s%.9f", turn ? ", " : "", commands[i].times[turn]);
        }
        /* The median last: it sorts the times. */
        printf("], \"median\": %.9f}", median(commands[i].times, turns));
    }
    printf("\n]}\n");
    return 0;
}
