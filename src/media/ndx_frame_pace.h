#pragma once
// The window's frame times, kept to its pace. A window's clock readings
// jitter by a fraction of a millisecond around the pace its frames keep
// (the display's refresh, or the loop's sleep): handed to the game as read,
// every frame's time is a number of its own, and a replay has to keep each
// one whole (docs/replays.md). Here a reading that, with what earlier frames
// were handed short or long, is within kSlack of the pace is handed the pace
// itself; any other (a slow frame, a change of pace) is handed in full, what
// is owed with it, on a grid of 1/65536 s. No time is lost or made up: the
// game's clock stays within kSlack of the real one, and a long frame is still
// taken whole, never clamped.
class NDX_FramePace {
public:
    // The frame time to hand out for a clock reading of `seconds`; always
    // more than 0.
    double Next(double seconds);

    static constexpr double kGrid = 1.0 / 65536;
    static constexpr double kSlack = 0.004;

private:
    double Pace() const;

    double owed_ = 0;    // read from the clock but not yet handed out
    double pace_ = 0;    // on the grid; 0 until the loop's pace is known
    double mean_ = 0;    // the steady readings' running mean
    int steady_ = 0;     // readings in that mean (it weighs the last 64)
    int unsteady_ = 0;   // readings in a row far from it
    // The last readings, the newest at recent_[(next_ + kRecent - 1) % kRecent].
    static constexpr int kRecent = 66;
    double recent_[kRecent] = {};
    int next_ = 0;
    int held_ = 0;
};
