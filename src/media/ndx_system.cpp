#include "ndx_system.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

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
    return true;
}

void NDX_UseHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "none", 1);
    NoSignalHandlers();
}

void NDX_StopPlatform() { SDL_Quit(); }

unsigned NDX_Ticks() { return SDL_GetTicks(); }

void NDX_Sleep(unsigned milliseconds) { SDL_Delay(milliseconds); }
