#include "ndx_timer.h"

#include <SDL.h>

#include "ndx_grid_clock.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <time.h>
#endif

NDX_Timer::NDX_Timer() {
    frequency_ = SDL_GetPerformanceFrequency();
    if (frequency_ == 0) frequency_ = 1;
    Reset();
}

void NDX_Timer::Reset() { last_ = NDX_GridClock::Steps(SDL_GetPerformanceCounter(), frequency_); }

double NDX_Timer::GetElapsed(double factor) {
    // A fixed step needs no clock: the searches run millions of frames, and
    // reading the counter each time was a measurable part of them.
    if (fixedStep_ > 0) return fixedStep_ * factor;
    const unsigned long long now = NDX_GridClock::Steps(SDL_GetPerformanceCounter(), frequency_);
    const double seconds = double(now - last_) * NDX_GridClock::kStep;
    last_ = now;
    return seconds * factor;
}

void NDX_Timer::SetFixedStep(double seconds) {
    // Back on the clock, the first reading counts from now, not from
    // whenever the fixed step began.
    if (seconds <= 0 && fixedStep_ > 0) Reset();
    fixedStep_ = seconds;
}

double NDX_ProcessSeconds() {
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto ticks = [](const FILETIME& t) { return static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
    return double(ticks(kernel) + ticks(user)) * 1e-7;  // 100-nanosecond ticks
#else
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
#endif
}
