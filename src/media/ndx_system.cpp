#include "ndx_system.h"

#include <SDL.h>

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "ndx_dialog.h"
#endif

#include "ndx_platform.h"

namespace {
// The game has nothing to save on Ctrl+C; SDL's own handlers would only turn
// the signal into a quit event the frame loop does not wait for.
void NoSignalHandlers() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }
}  // namespace

bool NDX_StartVideo() {
    NoSignalHandlers();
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
