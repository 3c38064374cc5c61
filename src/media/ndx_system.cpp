#include "ndx_system.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "ndx_dialog.h"
#endif

#include "ndx_platform.h"

namespace {
// The game has nothing to save on Ctrl+C; SDL's own handlers would only turn
// the signal into a quit event the frame loop does not wait for.
void NoSignalHandlers() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

volatile std::sig_atomic_t g_stopSignalled = 0;

#ifdef __linux__
// Made before the handlers are set: a handler may only make async-safe
// calls (open, read, kill, _exit), so nothing is formatted in it.
pid_t g_mainPid = 0;
char g_childrenFile[64] = "";

// A message box's child (SDL's X11 box runs in a forked copy of the game,
// which has these handlers too): the copy ends at once, and the game, whose
// box then returns, ends through its frame loop.
void CloseChildren() {
    const int fd = open(g_childrenFile, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char text[256];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return;
    long pid = 0;
    for (ssize_t i = 0; i <= got; ++i) {
        const char c = i < got ? text[i] : ' ';
        if (c >= '0' && c <= '9') {
            pid = pid * 10 + (c - '0');
        } else {
            if (pid > 0) kill(pid_t(pid), SIGTERM);
            pid = 0;
        }
    }
}
#endif

void OnStopSignal(int signal) {
#ifdef __linux__
    if (getpid() != g_mainPid) _exit(128 + signal);
    CloseChildren();
#else
    // Windows resets the handler to the default after each signal.
    std::signal(signal, OnStopSignal);
#endif
    g_stopSignalled = 1;
}

void CatchStopSignals() {
#ifdef __linux__
    g_mainPid = getpid();
    std::snprintf(g_childrenFile, sizeof g_childrenFile, "/proc/%ld/task/%ld/children", long(g_mainPid), long(g_mainPid));
#endif
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
#ifdef SIGHUP
    std::signal(SIGHUP, OnStopSignal);
#endif
}
}  // namespace

bool NDX_StopSignalled() { return g_stopSignalled != 0; }

void NDX_AskForDevicePixels() {
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "0");
}

bool NDX_StartVideo() {
    NoSignalHandlers();
    CatchStopSignals();
    NDX_AskForDevicePixels();
#ifdef _WIN32
    // Held until the program ends: the installer and the uninstaller look
    // for it and ask for the game to be closed before they touch its files
    // (packaging/windows/mirkvault.nsi).
    CreateMutexW(nullptr, FALSE, L"Local\\Mirkvault.Running");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "cannot start the video system: %s\n", SDL_GetError());
        return false;
    }
    // With no display to reach, SDL falls back to drawing off screen: the
    // game would run on where nobody can see it or end it. Only a caller
    // that names that driver itself gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && SDL_strcmp(driver, "offscreen") == 0 && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        const char* display = SDL_getenv("DISPLAY");
        std::fprintf(stderr, "cannot open a display (DISPLAY=%s)\n", display ? display : "not set");
        SDL_Quit();
        return false;
    }
    return true;
}

void NDX_UseHeadlessDrivers() {
    // Through NDX_SetEnv: on Windows SDL's own setenv is not seen by its getenv.
    NDX_SetEnv("SDL_VIDEODRIVER", "dummy");
    NDX_SetEnv("SDL_AUDIODRIVER", "none");
    NoSignalHandlers();
}

void NDX_StopPlatform() { SDL_Quit(); }

unsigned NDX_Ticks() { return SDL_GetTicks(); }

void NDX_Sleep(unsigned milliseconds) { SDL_Delay(milliseconds); }

#ifdef __EMSCRIPTEN__

namespace {
NDX_FrameFn g_frame = nullptr;
NDX_DoneFn g_done = nullptr;
void* g_context = nullptr;

void BrowserFrame() {
    if (NDX_MessageBoxShowing()) return;
    if (g_frame(g_context)) return;
    emscripten_cancel_main_loop();
    g_done(g_context);
    EM_ASM({ if (Module.mirkvaultEnded) Module.mirkvaultEnded(); });
}
}  // namespace

void NDX_RunFrames(NDX_FrameFn frame, NDX_DoneFn done, void* context) {
    g_frame = frame;
    g_done = done;
    g_context = context;
    // 0 fps: the browser's animation frames pace the loop. This returns, so
    // what the frames use must outlive the caller.
    emscripten_set_main_loop(BrowserFrame, 0, 0);
}

#else

void NDX_RunFrames(NDX_FrameFn frame, NDX_DoneFn done, void* context) {
    while (frame(context)) NDX_Sleep(8);
    done(context);
}

#endif
