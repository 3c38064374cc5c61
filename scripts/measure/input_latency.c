/* Measures a program's input latency from outside: the time from a key press
 * sent with XTest to the first picture on the screen in which the player's
 * pixels have changed.
 *   usage: input_latency PRESSES KEY_A KEY_B      (keys as X keysym names)
 * The display must show one program's window (the largest viewable
 * top-level window is taken). The probe first watches the window for 3 s
 * with no input: every pixel that changes by itself (an enemy, a drop, a
 * flame) is left out from then on. Then it presses A and B in turn six
 * times and keeps the pixels that answered most of them (the player), and
 * from then on
 * watches only the box round them, polling it with XShmGetImage every
 * quarter millisecond. Each measured press (A and B in turn, held 120 ms)
 * comes after a random gap of 250-650 ms, once the box has stood still for
 * 60 ms. Prints "MEDIAN P95 PRESSES MISSED" (milliseconds) on standard
 * output; a press answered by nothing within 300 ms is missed. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void Sleep(double ms) {
    struct timespec t = {(time_t)(ms / 1000), (long)((ms - (double)(long)(ms / 1000) * 1000) * 1e6)};
    nanosleep(&t, NULL);
}

static int ErrorIgnored(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static Display* d;
static Window root;

/* One shared-memory picture of a rectangle of the root window. */
typedef struct {
    XImage* image;
    XShmSegmentInfo shm;
    int x, y, w, h;
} Grab;

static int GrabOpen(Grab* g, int x, int y, int w, int h) {
    memset(g, 0, sizeof *g);
    g->x = x;
    g->y = y;
    g->w = w;
    g->h = h;
    const int screen = DefaultScreen(d);
    g->image = XShmCreateImage(d, DefaultVisual(d, screen), (unsigned)DefaultDepth(d, screen), ZPixmap, NULL,
                               &g->shm, (unsigned)w, (unsigned)h);
    if (!g->image) return 0;
    g->shm.shmid = shmget(IPC_PRIVATE, (size_t)g->image->bytes_per_line * (size_t)h, IPC_CREAT | 0600);
    if (g->shm.shmid < 0) return 0;
    g->shm.shmaddr = g->image->data = shmat(g->shm.shmid, NULL, 0);
    g->shm.readOnly = False;
    if (!XShmAttach(d, &g->shm)) return 0;
    XSync(d, False);
    shmctl(g->shm.shmid, IPC_RMID, NULL);
    return 1;
}

static void GrabClose(Grab* g) {
    if (!g->image) return;
    XShmDetach(d, &g->shm);
    XDestroyImage(g->image);
    shmdt(g->shm.shmaddr);
    g->image = NULL;
}

/* The rectangle now, as 0xRRGGBB per pixel, row by row, into `into`. */
static void Take(Grab* g, unsigned* into) {
    XShmGetImage(d, root, g->image, g->x, g->y, AllPlanes);
    for (int y = 0; y < g->h; ++y)
        for (int x = 0; x < g->w; ++x) into[(size_t)y * (size_t)g->w + (size_t)x] = (unsigned)XGetPixel(g->image, x, y) & 0xFFFFFFu;
}

static int Differs(const unsigned* a, const unsigned* b, const unsigned char* ignored, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i] && !ignored[i]) return 1;
    return 0;
}

/* The largest viewable top-level window, in root coordinates. */
static int FindWindow(Window* found, int* x, int* y, int* w, int* h) {
    Window r, parent, *kids = NULL;
    unsigned n = 0;
    long best = 0;
    if (!XQueryTree(d, root, &r, &parent, &kids, &n)) return 0;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable || a.class != InputOutput) continue;
        if ((long)a.width * a.height <= best) continue;
        best = (long)a.width * a.height;
        *found = kids[i];
        *x = a.x;
        *y = a.y;
        *w = a.width;
        *h = a.height;
    }
    if (kids) XFree(kids);
    return best > 0;
}

static void Key(KeyCode code, int down) {
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    XFlush(d);
}

static int Compare(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s PRESSES KEY_A KEY_B\n", argv[0]);
        return 2;
    }
    const int presses = atoi(argv[1]);
    d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "input_latency: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ErrorIgnored);
    root = DefaultRootWindow(d);
    int event, error, major, minor;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor) || !XShmQueryExtension(d)) {
        fprintf(stderr, "input_latency: the display has no XTest or no MIT-SHM\n");
        return 2;
    }
    const KeyCode keys[2] = {XKeysymToKeycode(d, XStringToKeysym(argv[2])), XKeysymToKeycode(d, XStringToKeysym(argv[3]))};
    if (!keys[0] || !keys[1]) {
        fprintf(stderr, "input_latency: no key %s or %s on this display\n", argv[2], argv[3]);
        return 2;
    }
    Window window = 0;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    if (!FindWindow(&window, &wx, &wy, &ww, &wh)) {
        fprintf(stderr, "input_latency: no window shown\n");
        return 1;
    }
    /* The keys go where the pointer is (no window manager) or to the window. */
    XTestFakeMotionEvent(d, DefaultScreen(d), wx + ww / 2, wy + wh / 2, CurrentTime);
    XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
    XSync(d, False);

    const size_t n = (size_t)ww * (size_t)wh;
    unsigned* first = malloc(n * sizeof *first);
    unsigned* now = malloc(n * sizeof *now);
    unsigned char* ignored = calloc(n, 1);
    unsigned char* answers = calloc(n, 1);
    Grab whole;
    if (!first || !now || !ignored || !answers || !GrabOpen(&whole, wx, wy, ww, wh)) {
        fprintf(stderr, "input_latency: cannot grab the window\n");
        return 1;
    }
    /* What changes by itself. */
    Take(&whole, first);
    for (const double until = Now() + 3000; Now() < until; Sleep(5)) {
        Take(&whole, now);
        for (size_t i = 0; i < n; ++i)
            if (now[i] != first[i]) ignored[i] = 1;
    }
    /* What answers the keys: changed after most presses (a drop that fell
     * during one of them is no answer). */
    unsigned char* changed = calloc(n, 1);
    const int tries = 6;
    for (int p = 0; p < tries && changed; ++p) {
        memset(changed, 0, n);
        Take(&whole, first);
        Key(keys[p % 2], 1);
        const double start = Now();
        for (; Now() < start + 400; Sleep(2)) {
            if (Now() > start + 120) Key(keys[p % 2], 0);
            Take(&whole, now);
            for (size_t i = 0; i < n; ++i)
                if (now[i] != first[i] && !ignored[i]) changed[i] = 1;
        }
        Key(keys[p % 2], 0);
        for (size_t i = 0; i < n; ++i) answers[i] = (unsigned char)(answers[i] + changed[i]);
        Sleep(300);
    }
    for (size_t i = 0; i < n; ++i) answers[i] = answers[i] * 2 > tries;
    int left = ww, top = wh, right = -1, bottom = -1;
    for (int y = 0; y < wh; ++y)
        for (int x = 0; x < ww; ++x)
            if (answers[(size_t)y * (size_t)ww + (size_t)x]) {
                if (x < left) left = x;
                if (x > right) right = x;
                if (y < top) top = y;
                if (y > bottom) bottom = y;
            }
    if (right < 0) {
        fprintf(stderr, "input_latency: nothing in the window answered %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    const int pad = 8;
    left = left > pad ? left - pad : 0;
    top = top > pad ? top - pad : 0;
    right = right + pad < ww - 1 ? right + pad : ww - 1;
    bottom = bottom + pad < wh - 1 ? bottom + pad : wh - 1;
    const int bw = right - left + 1, bh = bottom - top + 1;
    const size_t bn = (size_t)bw * (size_t)bh;
    unsigned char* boxIgnored = malloc(bn);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            boxIgnored[(size_t)y * (size_t)bw + (size_t)x] = ignored[(size_t)(y + top) * (size_t)ww + (size_t)(x + left)];
    GrabClose(&whole);
    Grab box;
    if (!GrabOpen(&box, wx + left, wy + top, bw, bh)) {
        fprintf(stderr, "input_latency: cannot grab the player's box\n");
        return 1;
    }
    fprintf(stderr, "input_latency: watching %dx%d at (%d,%d) of a %dx%d window\n", bw, bh, left, top, ww, wh);

    double* took = malloc((size_t)presses * sizeof *took);
    int measured = 0, missed = 0;
    srand((unsigned)time(NULL));
    for (int p = 0; p < presses; ++p) {
        Sleep(250 + rand() % 400);
        /* Still for 60 ms, so that a change after the press is its answer. */
        Take(&box, first);
        for (double still = Now(); Now() - still < 60; Sleep(2)) {
            Take(&box, now);
            if (Differs(now, first, boxIgnored, bn)) {
                memcpy(first, now, bn * sizeof *first);
                still = Now();
            }
        }
        const double start = Now();
        Key(keys[p % 2], 1);
        int seen = 0;
        while (Now() - start < 300) {
            Take(&box, now);
            if (Differs(now, first, boxIgnored, bn)) {
                took[measured++] = Now() - start;
                seen = 1;
                break;
            }
            Sleep(0.25);
        }
        if (!seen) ++missed;
        while (Now() - start < 120) Sleep(1);
        Key(keys[p % 2], 0);
    }
    GrabClose(&box);
    if (measured == 0) {
        fprintf(stderr, "input_latency: no press was answered\n");
        return 1;
    }
    qsort(took, (size_t)measured, sizeof *took, Compare);
    const double median = measured % 2 ? took[measured / 2] : (took[measured / 2 - 1] + took[measured / 2]) / 2;
    int at = (int)(0.95 * measured + 0.999999) - 1; /* nearest rank */
    if (at < 0) at = 0;
    printf("%.1f %.1f %d %d\n", median, took[at], measured + missed, missed);
    XCloseDisplay(d);
    return 0;
}
