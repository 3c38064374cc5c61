// The frame timer's clock in whole steps of 1/65536 s: every frame time is a
// difference of two readings, exact in a double, and no time is lost or made
// up over any number of frames.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ndx_grid_clock.h"
#include "ndx_timer.h"

namespace {

bool OnGrid(double dt) { return dt / NDX_GridClock::kStep == std::floor(dt / NDX_GridClock::kStep); }

TEST(GridClock, StepsOfACounterAreRoundedDownAtAnyFrequency) {
    struct Case {
        unsigned long long counter, frequency, steps;
    };
    const Case cases[] = {
        {0, 1000000000, 0},
        {15258, 1000000000, 0},                 // under one step of 15.26 us
        {15259, 1000000000, 1},
        {1000000000, 1000000000, 65536},        // a second of nanoseconds
        {10000000ULL * 3600 * 24 * 365, 10000000, 65536ULL * 3600 * 24 * 365},  // a year of 100 ns ticks
        {1000, 1000, 65536},                    // a millisecond counter
        {1, 3, 21845},                          // a third of a second
        {~0ULL, 1000000000, 1208925819614629ULL},  // the counter's end, no overflow
        {1ULL << 60, 1ULL << 50, 65536ULL << 10},  // a counter faster than the split can take
    };
    for (const Case& c : cases)
        EXPECT_EQ(NDX_GridClock::Steps(c.counter, c.frequency), c.steps) << c.counter << " / " << c.frequency;
}

TEST(GridClock, FrameTimesAreOnTheGridAndAddUpToTheRealTime) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> jitter(0.00005, 0.0003);
    NDX_GridClock clock;
    double real = 0, given = 0;
    for (int n = 0; n < 100000; ++n) {
        // The native loop's 8 ms sleep and its work, a stall now and then.
        const double took = 0.0083 + jitter(rng) + (n % 5000 == 0 ? 0.75 : 0);
        real += took;
        const double dt = clock.Next(took);
        given += dt;
        ASSERT_TRUE(OnGrid(dt)) << "frame " << n;
        ASSERT_NEAR(dt, took, NDX_GridClock::kStep) << "frame " << n;
        // Behind the real time by less than a step, never ahead of it.
        ASSERT_LE(given, real + 1e-9) << "frame " << n;
        ASSERT_GT(given, real - NDX_GridClock::kStep - 1e-9) << "frame " << n;
    }
}

TEST(GridClock, TheTimerHandsWholeStepsOfTheRealClock) {
    NDX_Timer timer;
    double sum = 0;
    for (int n = 0; n < 50; ++n) {
        const double dt = timer.GetElapsed(1.0);
        ASSERT_GE(dt, 0);
        ASSERT_TRUE(OnGrid(dt)) << dt;
        sum += dt;
    }
    EXPECT_LT(sum, 5.0);
}

}  // namespace
