#pragma once
// A replay watched: its run played again in a headless session of its own,
// at a speed from 1/4x to 8x, paused, stepped a frame on or back, and sought
// anywhere. Every frame is played with the frame time it was recorded with,
// whatever the speed or the window's clock, and a seek goes through the
// seeker (replay_seeker.h), so the frame shown is always the very frame of
// the run: the speed only decides how many frames a moment of real time
// shows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls.h"
#include "headless.h"
#include "replay_file.h"
#include "replay_seeker.h"

class NDX_Surface;

class Replay_Watch {
public:
    // The speeds, slowest first, and the one a replay starts at (1x).
    static const std::vector<double>& Speeds();
    static constexpr int kNormalSpeed = 2;
    // How far the keys seek back and on, in seconds of the run.
    static constexpr double kSeekSeconds = 5;
    // The most frames one call plays (Advance, a step of a seek on).
    static constexpr uint64_t kFramesPerCall = 20000;

    Replay_Watch() = default;
    Replay_Watch(const Replay_Watch&) = delete;
    Replay_Watch& operator=(const Replay_Watch&) = delete;

    // Starts watching: the run's session made on the level file, before its
    // first frame, playing at 1x. False, with the reason, when the level
    // cannot be started.
    bool Open(const Replay& replay, const std::string& levelFile, std::string* error);
    bool IsOpen() const { return game_ != nullptr; }

    // Real time has passed: plays the frames it covers at the speed (none
    // while paused). A frame's share left over counts towards the next call.
    void Advance(double seconds);
    // A watch command (the table's Watch rows); the others do nothing here.
    void Run(Action action);
    // To the moment after `frame` frames, exactly: back at once, on by at
    // most kFramesPerCall frames now and as many in each Advance after,
    // until it is there (Seeking).
    void SeekTo(uint64_t frame);
    bool Seeking() const { return seeking_; }
    // Where the run is going: the seek's frame, else the frame reached.
    uint64_t Aim() const { return seeking_ ? target_ : Frame(); }
    // To the frame a share of the run's time (0 to 1) falls in: the bar.
    void SeekToShare(double share);
    void SetPaused(bool paused) { paused_ = paused; }
    // The run heard, at 1x and slower only (faster its sounds would pile up,
    // and a seek plays frames no one sees); off at first, as headless games are.
    void SetSound(bool on) { sound_ = on; }
    void SetSpeed(int index);

    uint64_t Frame() const { return seeker_ ? seeker_->Frame() : 0; }
    uint64_t Frames() const { return seeker_ ? seeker_->Frames() : 0; }
    // The run's time after `frame` frames (the sum of their frame times).
    double TimeAt(uint64_t frame) const;
    // The frame whose time holds the moment t: the last frame ending at or
    // before it.
    uint64_t FrameAtTime(double t) const;
    double Time() const { return TimeAt(Frame()); }
    double Length() const { return TimeAt(Frames()); }
    bool Paused() const { return paused_; }
    int SpeedIndex() const { return speed_; }
    double Speed() const { return Speeds()[size_t(speed_)]; }
    // Past the last frame, or the run's game stopped (it was left by
    // Escape): the last frame stays.
    bool AtEnd() const;
    // "1/4x" ... "8x".
    std::string SpeedText() const;
    // The status line: time, frame, speed, paused or at the end.
    std::string StatusText() const;

    const Replay& Watched() const { return replay_; }
    Game_Session* Session() { return game_.get(); }
    const Game_Session* Session() const { return game_.get(); }
    // The run's picture at the frame reached, drawn anew when it moved.
    const NDX_Surface* View();

    // Told after each frame played one by one (n from 0), not those a seek
    // plays through.
    std::function<void(uint64_t n)> onFrame;

private:
    bool Step();
    void ContinueSeek();
    // The frame time of frame n.
    double FrameDt(uint64_t frame) const;

    Replay replay_;
    Headless_Session game_;
    std::unique_ptr<sim::Replay_Seeker> seeker_;
    // Each run of frames' first frame and its time.
    std::vector<uint64_t> runFrame_;
    std::vector<double> runTime_;
    double owed_ = 0;  // real time times the speed not yet spent on a frame
    bool paused_ = false;
    bool seeking_ = false;
    bool sound_ = false;
    uint64_t target_ = 0;
    int speed_ = kNormalSpeed;
    uint64_t drawn_ = UINT64_MAX;
};
