#include "ndx_timer.h"

#include <SDL.h>

NDX_Timer::NDX_Timer() {
    frequency_ = SDL_GetPerformanceFrequency();
    if (frequency_ == 0) frequency_ = 1;
    last_ = SDL_GetPerformanceCounter();
}

void NDX_Timer::Reset() { last_ = SDL_GetPerformanceCounter(); }

double NDX_Timer::GetElapsed(double factor) {
    const unsigned long long now = SDL_GetPerformanceCounter();
    const double seconds = double(now - last_) / double(frequency_);
    last_ = now;
    if (fixedStep_ > 0) return fixedStep_ * factor;
    return seconds * factor;
}
