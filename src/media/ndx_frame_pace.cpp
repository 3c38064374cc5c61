#include "ndx_frame_pace.h"

#include <cmath>

namespace {

// The nearest time on the grid, at least one step of it.
double OnGrid(double seconds) {
    const double steps = std::nearbyint(seconds / NDX_FramePace::kGrid);
    return (steps < 1 ? 1 : steps) * NDX_FramePace::kGrid;
}

}  // namespace

// The pace: the mean of the readings before the last two, leaving out
// those far from the running mean (a missed refresh, a wake-up very late
// and the early one after it). A display's readings, each late by its own
// wake-up, add up to the time between the first and the last, so their mean
// is the refresh to a few microseconds; the newest two are left out, since a
// new pace is chosen just after a late one, before the early one evens it.
double NDX_FramePace::Pace() const {
    double sum = 0;
    int n = 0;
    for (int i = 2; i < held_; ++i) {
        const double r = recent_[(next_ + kRecent - 1 - i) % kRecent];
        if (r > mean_ * 0.6 && r < mean_ * 1.4) {
            sum += r;
            ++n;
        }
    }
    return n >= 16 ? OnGrid(sum / n) : 0;
}

double NDX_FramePace::Next(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return seconds;
    recent_[next_] = seconds;
    next_ = (next_ + 1) % kRecent;
    if (held_ < kRecent) ++held_;
    // The pace is the mean of steady readings: a slow frame is not one, and
    // eight far from it in a row are a new pace.
    if (steady_ > 0 && seconds > mean_ * 0.75 && seconds < mean_ * 1.25) {
        if (steady_ < 64) ++steady_;
        mean_ += (seconds - mean_) / steady_;
        unsteady_ = 0;
    } else if (steady_ == 0 || ++unsteady_ >= 8) {
        mean_ = seconds;
        steady_ = 1;
        unsteady_ = 0;
        pace_ = 0;
        held_ = 1;
    }
    const double due = seconds + owed_;
    double given = pace_;
    if (!(pace_ > 0 && std::fabs(due - pace_) <= kSlack)) {
        given = OnGrid(due);
        // A pace is chosen again only here, so between these frames it is
        // one number.
        if (steady_ >= 16) pace_ = Pace();
    }
    owed_ = due - given;
    return given;
}
