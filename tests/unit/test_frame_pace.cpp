// The window's paced clock: steady frames are handed one frame time, and
// no time is ever lost or made up, whatever the clock reads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>

#include "ndx_frame_pace.h"

namespace {

// Readings of a clock: a display's refresh with the loop's wake-up latency
// (and now and then a late wake-up or a missed refresh), a loop of sleeps
// each late by its own amount, a stall, a change of pace, a clock that did
// not move.
using Clock = std::function<double(int)>;

Clock Vsync(double hz, unsigned seed) {
    auto rng = std::make_shared<std::mt19937>(seed);
    auto state = std::make_shared<std::pair<double, double>>(0.0, 0.0);  // refresh, last reading
    return [=](int) {
        std::uniform_real_distribution<double> u(0, 1);
        state->first += (u(*rng) < 1.0 / 300 ? 2 : 1) / hz;
        double late = 0.0001 + std::exponential_distribution<double>(1 / 0.00015)(*rng);
        if (u(*rng) < 0.01) late += 0.002 + 0.004 * u(*rng);
        const double t = state->first + late, dt = t - state->second;
        state->second = t;
        return dt;
    };
}

Clock SleepLoop(unsigned seed) {
    auto rng = std::make_shared<std::mt19937>(seed);
    return [=](int) { return 0.0083 + std::uniform_real_distribution<double>(0.00005, 0.0003)(*rng); };
}

TEST(FramePace, NoTimeIsLostOrMadeUpAndEveryFrameTimeIsOnTheGrid) {
    struct Case {
        const char* what;
        Clock clock;
    };
    const Case cases[] = {
        {"vsync 60", Vsync(59.95, 1)},
        {"vsync 144", Vsync(143.98, 2)},
        {"sleeps", SleepLoop(3)},
        {"a stall", [](int n) { return n == 500 ? 2.5 : 1.0 / 60; }},
        {"60 then 144", [](int n) { return n < 1000 ? 1.0 / 60 : 1.0 / 144; }},
        {"a clock that stands still", [](int n) { return n % 7 == 0 ? 0.0 : 0.01; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NDX_FramePace pace;
        double read = 0, given = 0;
        for (int n = 0; n < 5000; ++n) {
            const double seconds = c.clock(n);
            const double dt = pace.Next(seconds);
            read += seconds;
            given += dt;
            ASSERT_GT(dt, 0) << "frame " << n;
            ASSERT_EQ(dt / NDX_FramePace::kGrid, std::floor(dt / NDX_FramePace::kGrid)) << "frame " << n;
            // The slack, and the stood-still clock's steps owed.
            ASSERT_LE(std::fabs(given - read), NDX_FramePace::kSlack + 2 * NDX_FramePace::kGrid) << "frame " << n;
        }
    }
}

// What a replay pays for is a frame time other than the frame before's:
// here only the clock's own misses (a refresh missed, a wake-up very late:
// one frame in 75) and now and then a step of the grid, never its jitter.
TEST(FramePace, SteadyFramesAreHandedTheFrameTimeOfTheFrameBefore) {
    for (double hz : {59.95, 143.98, 240.0}) {
        SCOPED_TRACE(hz);
        NDX_FramePace pace;
        Clock clock = Vsync(hz, 7);
        std::map<double, int> seen;
        int changes = 0;
        double last = 0;
        for (int n = 0; n < 6000; ++n) {
            const double dt = pace.Next(clock(n));
            if (n >= 1000) {
                ++seen[dt];
                changes += dt != last;
            }
            last = dt;
        }
        EXPECT_LE(changes, 5000 * 5 / 100);
        int most = 0;
        double which = 0;
        for (const auto& [dt, times] : seen)
            if (times > most) most = times, which = dt;
        EXPECT_NEAR(which, 1 / hz, NDX_FramePace::kGrid);
    }
}

TEST(FramePace, ALongFrameIsTakenWholeAndANewPaceIsFound) {
    NDX_FramePace pace;
    for (int n = 0; n < 200; ++n) pace.Next(1.0 / 60);
    EXPECT_NEAR(pace.Next(0.75), 0.75, NDX_FramePace::kSlack);
    double last = 0;
    for (int n = 0; n < 200; ++n) last = pace.Next(1.0 / 144);
    EXPECT_NEAR(last, 1.0 / 144, NDX_FramePace::kGrid);
}

}  // namespace
