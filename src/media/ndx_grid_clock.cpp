#include "ndx_grid_clock.h"

#include <cmath>

unsigned long long NDX_GridClock::Steps(unsigned long long counter, unsigned long long frequency) {
    // Whole seconds and the rest apart, so the product cannot overflow for
    // any counter whose frequency is below 2^47 ticks a second (nanoseconds
    // are 2^30); a faster one goes through long double.
    if (frequency < (1ULL << 47))
        return counter / frequency * kStepsPerSecond + counter % frequency * kStepsPerSecond / frequency;
    return static_cast<unsigned long long>(
        std::floor(static_cast<long double>(counter) / static_cast<long double>(frequency) * kStepsPerSecond));
}

double NDX_GridClock::Next(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return seconds;
    real_ += seconds;
    const auto now = static_cast<unsigned long long>(std::floor(real_ * kStepsPerSecond));
    const double dt = static_cast<double>(now - steps_) * kStep;
    steps_ = now;
    return dt;
}
