/* The picture in a window, timed from outside the same way for VELMOQ and
   for feh, on an X server of its own (bench/run.sh starts Xvfb). It writes
   two 800x600 TARGA files, A and B, each of eight flat blocks in colours of
   its own, and watches the programs' windows with XDamage: at each damage
   it samples the window's pixels on a grid, and a picture is on the screen
   once every one of its colours is seen there. In rounds, the two programs
   one after the other so that the machine's load meets both alike:
   - first frame: from just before the exec to picture A on the screen
     (velmoq --display=window A, as a file manager opens it; feh A B);
   - key: from a key pressed with XTest to a picture on the screen (feh:
     space to its next picture, B; velmoq: at its header screen, reached
     with space and RETURN from the picture, space to the picture again);
   - peak memory: the process's peak resident set, from wait4, after
     SIGTERM ends it.
   Prints each program's medians and VELMOQ's ratios to feh's, with their
   targets, as "what: figure | ratio | target".
   Usage: window_frames VELMOQ ROUNDS */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench/median.h"

extern char** environ;

enum { width = 800, height = 600, blocks = 8, grid = 48, tolerance = 24, wait_ms = 20000 };
enum { max_rounds = 101, max_windows = 16 };

typedef unsigned char Colour[3];
static const Colour picture_a[blocks] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                         {255, 255, 0}, {255, 0, 255}, {0, 255, 255},
                                         {255, 255, 255}, {128, 128, 128}};
static const Colour picture_b[blocks] = {{128, 0, 0},   {0, 128, 0},   {0, 0, 128},
                                         {128, 128, 0}, {128, 0, 128}, {0, 128, 128},
                                         {255, 128, 0}, {0, 128, 255}};

static void fail(const char* what) {
    fprintf(stderr, "window_frames: %s\n", what);
    exit(1);
}

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

/* Four blocks across, two down, each flat in one of `colours`. */
static void write_picture(const char* path, const Colour* colours) {
    unsigned char header[18] = {0};
    static unsigned char pixels[width * height * 3];
    FILE* file = fopen(path, "wb");
    if (file == NULL) fail("cannot write the pictures");
    header[2] = 2;
    header[12] = width & 255, header[13] = width >> 8;
    header[14] = height & 255, header[15] = height >> 8;
    header[16] = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* c = colours[(y / (height / 2)) * 4 + x / (width / 4)];
            unsigned char* p = pixels + (y * width + x) * 3;
            p[0] = c[2], p[1] = c[1], p[2] = c[0]; /* TARGA keeps blue first */
        }
    }
    if (fwrite(header, sizeof header, 1, file) != 1 || fwrite(pixels, sizeof pixels, 1, file) != 1 ||
        fclose(file) != 0) {
        fail("cannot write the pictures");
    }
}

static int channel_near(unsigned long pixel, int shift, unsigned char want) {
    const int got = (int)((pixel >> shift) & 255);
    return abs(got - want) <= tolerance;
}

/* Whether `window` shows every colour of `colours` somewhere on the grid. */
static int shows(Display* display, Window window, const Colour* colours) {
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    int seen = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth) || w < grid ||
        h < grid) {
        return 0;
    }
    XImage* image = XGetImage(display, window, 0, 0, w, h, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    for (int gy = 0; gy < grid; ++gy) {
        for (int gx = 0; gx < grid; ++gx) {
            const unsigned long pixel =
                XGetPixel(image, (int)((gx * 2 + 1) * w / (grid * 2)), (int)((gy * 2 + 1) * h / (grid * 2)));
            for (int i = 0; i < blocks; ++i) {
                if (channel_near(pixel, 16, colours[i][0]) && channel_near(pixel, 8, colours[i][1]) &&
                    channel_near(pixel, 0, colours[i][2])) {
                    seen |= 1 << i;
                }
            }
        }
    }
    XDestroyImage(image);
    return seen == (1 << blocks) - 1;
}

/* One program under watch: its process and the windows it made. */
struct Run {
    Display* display;
    int damage_event;
    pid_t pid;
    Window windows[max_windows];
    int count;
};

static void watch_window(struct Run* run, Window window) {
    if (run->count == max_windows) return;
    run->windows[run->count++] = window;
    XDamageCreate(run->display, window, XDamageReportNonEmpty);
}

/* Handles the X events until `colours` are on the screen of one of the
   run's windows (returns the time of the damage that showed them), or
   until `until` (returns 0) when `colours` is NULL. */
static double wait_for(struct Run* run, const Colour* colours, double until) {
    Display* display = run->display;
    for (;;) {
        double damaged = 0;
        Window which = None;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display)) {
                watch_window(run, event.xcreatewindow.window);
            } else if (event.type == MapNotify) {
                XSetInputFocus(display, event.xmap.window, RevertToPointerRoot, CurrentTime);
            } else if (event.type == run->damage_event + XDamageNotify) {
                const XDamageNotifyEvent* notify = (const XDamageNotifyEvent*)&event;
                XDamageSubtract(display, notify->damage, None, None);
                if (damaged == 0) damaged = now_ms();
                which = notify->drawable;
            }
        }
        if (colours != NULL && which != None && shows(display, which, colours)) return damaged;
        const double left = until - now_ms();
        if (left <= 0) {
            if (colours != NULL) fail("the picture did not come on the screen in time");
            return 0;
        }
        int status;
        if (waitpid(run->pid, &status, WNOHANG) == run->pid) fail("the program ended before its picture");
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, left < 50 ? (int)left + 1 : 50);
    }
}

static void press(Display* display, KeySym key) {
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

/* The figures of one run of one program. */
struct Figures {
    double first, key, peak_kib;
};

static struct Figures measure(Display* display, int damage_event, char** argv, int is_velmoq) {
    struct Run run = {display, damage_event, 0, {0}, 0};
    struct Figures figures;
    XSync(display, True); /* nothing left of the run before */
    const double start = now_ms();
    if (posix_spawn(&run.pid, argv[0], NULL, NULL, argv, environ) != 0) fail("cannot start the program");
    figures.first = wait_for(&run, picture_a, now_ms() + wait_ms) - start;
    if (is_velmoq) {
        /* The picture, then the menu, then the header screen. */
        wait_for(&run, NULL, now_ms() + 300);
        press(display, XK_space);
        wait_for(&run, NULL, now_ms() + 500);
        press(display, XK_Return);
        wait_for(&run, NULL, now_ms() + 500);
    } else {
        wait_for(&run, NULL, now_ms() + 300);
    }
    const double key = now_ms();
    press(display, XK_space);
    figures.key = wait_for(&run, is_velmoq ? picture_a : picture_b, now_ms() + wait_ms) - key;
    kill(run.pid, SIGTERM);
    int status;
    struct rusage usage;
    if (wait4(run.pid, &status, 0, &usage) != run.pid) fail("lost the program");
    figures.peak_kib = (double)usage.ru_maxrss;
    return figures;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: window_frames VELMOQ ROUNDS\n", stderr);
        return 2;
    }
    const int rounds = atoi(argv[2]);
    if (rounds < 1 || rounds > max_rounds) fail("ROUNDS must be 1 to 101");
    char dir[] = "/tmp/window_frames.XXXXXX";
    if (mkdtemp(dir) == NULL) fail("cannot make a scratch folder");
    char a[64], b[64];
    snprintf(a, sizeof a, "%s/a.tga", dir);
    snprintf(b, sizeof b, "%s/b.tga", dir);
    write_picture(a, picture_a);
    write_picture(b, picture_b);

    Display* display = XOpenDisplay(NULL);
    if (display == NULL) fail("no X server: run it under one, as bench/run.sh does");
    int damage_event, damage_error, xtest[4];
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) fail("no XDamage");
    if (!XTestQueryExtension(display, &xtest[0], &xtest[1], &xtest[2], &xtest[3])) fail("no XTest");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    char* velmoq[] = {argv[1], "--display=window", a, NULL};
    char* feh[] = {"/usr/bin/feh", a, b, NULL};
    static struct Figures runs[2][max_rounds];
    for (int round = 0; round < rounds; ++round) {
        /* Who goes first alternates, so that neither always follows the other. */
        for (int i = 0; i < 2; ++i) {
            const int who = (round + i) % 2;
            runs[who][round] = measure(display, damage_event, who ? feh : velmoq, !who);
        }
    }
    unlink(a);
    unlink(b);
    rmdir(dir);

    static const char* what[3] = {"exec to the first frame of the 800x600 picture",
                                  "the key to the next picture on the screen", "peak memory"};
    static const double targets[3] = {1.5, 1.2, 2.5};
    for (int figure = 0; figure < 3; ++figure) {
        double values[2][max_rounds], ratios[max_rounds];
        for (int round = 0; round < rounds; ++round) {
            for (int who = 0; who < 2; ++who) {
                const struct Figures* f = &runs[who][round];
                values[who][round] = figure == 0 ? f->first : figure == 1 ? f->key : f->peak_kib / 1024;
            }
            ratios[round] = values[0][round] / values[1][round];
        }
        const char* unit = figure == 2 ? "MiB" : "ms";
        const double mine = median(values[0], rounds), feh_figure = median(values[1], rounds);
        printf("window (Xvfb, XDamage), %s: %.1f %s | %.2f x feh's (%.1f %s) | target at most %.1f x\n",
               what[figure], mine, unit, median(ratios, rounds), feh_figure, unit, targets[figure]);
    }
    return 0;
}
