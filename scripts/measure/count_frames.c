/* Preloaded into a program (LD_PRELOAD) to count the frames it shows: every
 * call it makes to SDL's presenting functions adds one to a counter in the
 * file named by FRAME_COUNTER_FILE (8 bytes, native order), which another
 * process can read at any time. The same count for any SDL2 program. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t* counter;

static void Count(void) {
    if (!counter) {
        const char* path = getenv("FRAME_COUNTER_FILE");
        int fd = path ? open(path, O_RDWR | O_CREAT, 0644) : -1;
        if (fd < 0 || ftruncate(fd, 8) != 0) return;
        void* p = mmap(NULL, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (p == MAP_FAILED) return;
        counter = p;
    }
    ++*counter;
}

#define NEXT(name) static void* next; if (!next) next = dlsym(RTLD_NEXT, name)

void SDL_RenderPresent(void* renderer) {
    NEXT("SDL_RenderPresent");
    Count();
    ((void (*)(void*))next)(renderer);
}

int SDL_UpdateWindowSurface(void* window) {
    NEXT("SDL_UpdateWindowSurface");
    Count();
    return ((int (*)(void*))next)(window);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int n) {
    NEXT("SDL_UpdateWindowSurfaceRects");
    Count();
    return ((int (*)(void*, const void*, int))next)(window, rects, n);
}

void SDL_GL_SwapWindow(void* window) {
    NEXT("SDL_GL_SwapWindow");
    Count();
    ((void (*)(void*))next)(window);
}
