#pragma once
// The frame timer over the high-resolution performance counter, and the
// processor time of the process.

class NDX_Timer {
public:
    NDX_Timer();
    // The current time becomes the time of the previous reading.
    void Reset();
    // Seconds since the previous reading times factor, in whole steps of
    // 1/65536 s (ndx_grid_clock.h); the current time becomes the previous
    // reading. With a fixed step set, that step is
    // returned instead (headless runs with a fixed frame time).
    double GetElapsed(double factor = 1.0);
    // 0 goes back to the clock.
    void SetFixedStep(double seconds);

private:
    unsigned long long frequency_ = 1;
    unsigned long long last_ = 0;  // in the grid clock's steps
    double fixedStep_ = 0;
};

// Seconds of processor time this process has used so far (every thread):
// a bound for long computations that a machine busy with other work does
// not shorten.
double NDX_ProcessSeconds();
