/* Preloaded into a program (LD_PRELOAD) to count the frames it shows: every
 * call it makes to SDL's presenting functions adds one to the first of two
 * counters in the file named by FRAME_COUNTER_FILE (2 x 8 bytes, native
 * order), which another process can read at any time. The second counts the
 * presents that send something: all but a list of changed rectangles that is
 * empty. (A renderer's present or a buffer swap cannot be told apart from
 * outside and counts as changed, which favours a program that presents so.)
 * The same count for any SDL2 program. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t* counter;

static void Count(int changed) {
    if (!counter) {
        const char* path = getenv("FRAME_COUNTER_FILE");
        int fd = path ? open(path, O_RDWR | O_CREAT, 0644) : -1;
        if (fd < 0 || ftruncate(fd, 16) != 0) return;
        void* p = mmap(NULL, 16, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (p == MAP_FAILED) return;
        counter = p;
    }
    ++counter[0];
    if (changed) ++counter[1];
}

#define NEXT(name) static void* next; if (!next) next = dlsym(RTLD_NEXT, name)

void SDL_RenderPresent(void* renderer) {
    NEXT("SDL_RenderPresent");
    Count(1);
    ((void (*)(void*))next)(renderer);
}

int SDL_UpdateWindowSurface(void* window) {
    NEXT("SDL_UpdateWindowSurface");
    Count(1);
    return ((int (*)(void*))next)(window);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int n) {
    NEXT("SDL_UpdateWindowSurfaceRects");
    Count(n > 0);
    return ((int (*)(void*, const void*, int))next)(window, rects, n);
}

void SDL_GL_SwapWindow(void* window) {
    NEXT("SDL_GL_SwapWindow");
    Count(1);
    ((void (*)(void*))next)(window);
}
