/* Starts a program and reports, in milliseconds, how long it took until a
 * window of it showed something other than black on the X display.
 *   usage: first_frame TIMEOUT_MS PROGRAM [ARGS...]
 * The X server's root must be black (Xvfb -br) and have no other windows:
 * every pixel of every mapped top-level window is looked at, a few hundred
 * times a second. The program is stopped (SIGTERM) once it is seen. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int ErrorIgnored(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0; /* a window that went away between the listing and the grab */
}

static int AnyLitWindow(Display* d, Window root) {
    Window r, parent, *kids = NULL;
    unsigned n = 0;
    int lit = 0;
    if (!XQueryTree(d, root, &r, &parent, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !lit; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable || a.class != InputOutput) continue;
        XImage* img = XGetImage(d, kids[i], 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
        if (!img) continue;
        for (int y = 0; y < img->height && !lit; ++y)
            for (int x = 0; x < img->width; ++x)
                if (XGetPixel(img, x, y) & 0xFFFFFF) {
                    lit = 1;
                    break;
                }
        XDestroyImage(img);
    }
    if (kids) XFree(kids);
    return lit;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s TIMEOUT_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const double timeout = atof(argv[1]);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "first_frame: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ErrorIgnored);
    const Window root = DefaultRootWindow(d);
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 1;
    while (Now() - start < timeout) {
        if (AnyLitWindow(d, root)) {
            printf("%.1f\n", Now() - start);
            status = 0;
            break;
        }
        if (waitpid(child, NULL, WNOHANG) == child) {
            fprintf(stderr, "first_frame: %s ended before showing anything\n", argv[2]);
            XCloseDisplay(d);
            return 1;
        }
        struct timespec pause = {0, 1000000};
        nanosleep(&pause, NULL);
    }
    if (status) fprintf(stderr, "first_frame: nothing shown within %.0f ms\n", timeout);
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(d);
    return status;
}
