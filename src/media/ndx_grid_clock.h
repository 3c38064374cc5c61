#pragma once
// The frame timer's clock counts whole steps of 1/65536 s (15 microseconds,
// well under any frame), so every frame time it gives is exact in a double and
// a replay can keep it in a byte or two as a change of steps, where the
// counter's own nanoseconds would cost eight bytes a frame (docs/replays.md).
// A frame time is still the difference of two readings: nothing lost, nothing
// made up, a long frame taken whole.
class NDX_GridClock {
public:
    static constexpr double kStep = 1.0 / 65536;
    static constexpr unsigned long long kStepsPerSecond = 65536;

    // Whole steps in `counter` ticks of a counter running at `frequency`
    // (more than 0), rounded down.
    static unsigned long long Steps(unsigned long long counter, unsigned long long frequency);

    // For tools that play a window's frames back: the frame time the timer
    // gives a frame that really took `seconds`, read on this clock from the
    // moment the clock was made.
    double Next(double seconds);

private:
    long double real_ = 0;
    unsigned long long steps_ = 0;
};
