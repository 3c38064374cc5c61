#include "replay_watch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game_control.h"
#include "menu.h"
#include "ndx_surface.h"
#include "replay_player.h"

const std::vector<double>& Replay_Watch::Speeds() {
    static const std::vector<double> speeds = {0.25, 0.5, 1, 2, 4, 8};
    return speeds;
}

bool Replay_Watch::Open(const Replay& replay, const std::string& levelFile, std::string* error) {
    seeker_.reset();
    game_.reset();
    replay_ = replay;
    runFrame_.clear();
    runTime_.clear();
    uint64_t frame = 0;
    double time = 0;
    for (const Replay_Run& run : replay_.runs) {
        runFrame_.push_back(frame);
        runTime_.push_back(time);
        frame += run.count;
        time += double(run.count) * run.frame.Dt();
    }
    runFrame_.push_back(frame);
    runTime_.push_back(time);
    game_ = sim::StartReplay(replay_, levelFile, error);
    if (!game_) return false;
    // A snapshot every 500 frames: at 100 frames a second one each five
    // seconds of play, so a seek plays at most that much again.
    seeker_ = std::make_unique<sim::Replay_Seeker>(replay_, *game_);
    owed_ = 0;
    paused_ = false;
    seeking_ = false;
    speed_ = kNormalSpeed;
    drawn_ = UINT64_MAX;
    return true;
}

double Replay_Watch::TimeAt(uint64_t frame) const {
    if (replay_.runs.empty()) return 0;
    frame = std::min(frame, runFrame_.back());
    // The run the frame starts in (the last run's end for the last frame).
    size_t r = size_t(std::upper_bound(runFrame_.begin(), runFrame_.end(), frame) - runFrame_.begin()) - 1;
    if (r >= replay_.runs.size()) return runTime_.back();
    return runTime_[r] + double(frame - runFrame_[r]) * replay_.runs[r].frame.Dt();
}

double Replay_Watch::FrameDt(uint64_t frame) const {
    if (replay_.runs.empty()) return 0;
    const size_t r = size_t(std::upper_bound(runFrame_.begin(), runFrame_.end(), frame) - runFrame_.begin()) - 1;
    return replay_.runs[std::min(r, replay_.runs.size() - 1)].frame.Dt();
}

uint64_t Replay_Watch::FrameAtTime(double t) const {
    if (replay_.runs.empty() || !(t > 0)) return 0;
    if (t >= runTime_.back()) return runFrame_.back();
    const size_t r = size_t(std::upper_bound(runTime_.begin(), runTime_.end(), t) - runTime_.begin()) - 1;
    const double within = std::floor((t - runTime_[r]) / replay_.runs[r].frame.Dt() + 1e-9);
    const uint64_t count = replay_.runs[r].count;
    // Held to the run before it becomes a whole number (frame times may be
    // as small as a double goes).
    return runFrame_[r] + (within >= double(count) ? count : within <= 0 ? 0 : uint64_t(within));
}

bool Replay_Watch::AtEnd() const {
    return !game_ || Frame() >= Frames() || game_->bRunning != 1;
}

bool Replay_Watch::Step() {
    if (!seeker_) return false;
    // Heard only here: a frame shown by itself, never one a seek crosses.
    game_->bSound = sound_ && Speed() <= 1 ? 1 : 0;
    const bool stepped = seeker_->Step();
    if (stepped && onFrame) onFrame(seeker_->Frame() - 1);
    game_->bSound = 0;
    return stepped;
}

void Replay_Watch::Advance(double seconds) {
    if (seeking_) {
        // A long seek goes on before the run plays on.
        ContinueSeek();
        owed_ = 0;
        return;
    }
    if (!IsOpen() || paused_ || AtEnd()) {
        owed_ = 0;
        return;
    }
    owed_ += seconds * Speed();
    // A window that stood still (a box over it, a drag) owes at most a
    // quarter second at 1x: the run goes on from where it stood, it does
    // not leap.
    const double most = 0.25 * std::max(1.0, Speed());
    // However small its frame times, a call plays a bounded number of frames.
    for (uint64_t played = 0; !AtEnd(); ++played) {
        const double dt = FrameDt(Frame());
        owed_ = std::min(owed_, std::max(most, dt));
        // A hair's grace: ten frames of 0.01 s fill a tenth of a second.
        if (owed_ < dt * (1 - 1e-9)) break;
        if (played == kFramesPerCall) {
            owed_ = 0;
            break;
        }
        owed_ = std::max(0.0, owed_ - dt);
        Step();
    }
}

void Replay_Watch::SeekTo(uint64_t frame) {
    if (!seeker_) return;
    target_ = std::min(frame, Frames());
    seeking_ = true;
    owed_ = 0;
    ContinueSeek();
}

void Replay_Watch::ContinueSeek() {
    if (!seeking_ || !seeker_) return;
    // Back: the seeker puts back the snapshot before and plays a few
    // seconds at most. On: a bounded stretch a call, so that a run of
    // millions of frames keeps the window answering while it is crossed.
    const uint64_t to = target_ < Frame() ? target_ : std::min(target_, Frame() + kFramesPerCall);
    seeker_->SeekTo(to);
    // The run's game stopped short of it (left by Escape): its end is there.
    if (Frame() < to) target_ = Frame();
    if (Frame() == target_) seeking_ = false;
}

void Replay_Watch::SeekToShare(double share) {
    SeekTo(FrameAtTime(std::clamp(share, 0.0, 1.0) * Length()));
}

void Replay_Watch::SetSpeed(int index) {
    speed_ = std::clamp(index, 0, int(Speeds().size()) - 1);
    owed_ = 0;
}

void Replay_Watch::Run(Action action) {
    if (!IsOpen()) return;
    switch (action) {
        case Action::WatchPlay:
            // Play at the end starts it again.
            if (AtEnd() && !seeking_) {
                SeekTo(0);
                paused_ = false;
            } else {
                paused_ = !paused_;
            }
            owed_ = 0;
            break;
        case Action::WatchStep:
            paused_ = true;
            seeking_ = false;
            Step();
            break;
        case Action::WatchStepBack:
            paused_ = true;
            seeking_ = false;
            if (Frame() > 0) SeekTo(Frame() - 1);
            break;
        case Action::WatchSlower: SetSpeed(speed_ - 1); break;
        case Action::WatchFaster: SetSpeed(speed_ + 1); break;
        // From where a seek under way is going.
        case Action::WatchBack: SeekTo(FrameAtTime(TimeAt(Aim()) - kSeekSeconds)); break;
        case Action::WatchForward: SeekTo(FrameAtTime(TimeAt(Aim()) + kSeekSeconds)); break;
        case Action::WatchStart: SeekTo(0); break;
        case Action::WatchEnd: SeekTo(Frames()); break;
        default: break;
    }
}

std::string Replay_Watch::SpeedText() const {
    const double v = Speed();
    char text[16];
    if (v < 1)
        std::snprintf(text, sizeof text, "1/%dx", int(std::lround(1 / v)));
    else
        std::snprintf(text, sizeof text, "%dx", int(std::lround(v)));
    return text;
}

std::string Replay_Watch::StatusText() const {
    char text[96];
    std::snprintf(text, sizeof text, "%s / %s  frame %llu/%llu  %s", FormatTime(Time()).c_str(),
                  FormatTime(Length()).c_str(), static_cast<unsigned long long>(Frame()),
                  static_cast<unsigned long long>(Frames()), SpeedText().c_str());
    std::string out = text;
    if (seeking_)
        out += "  seeking";
    else if (AtEnd())
        out += "  end";
    else if (paused_)
        out += "  paused";
    return out;
}

const NDX_Surface* Replay_Watch::View() {
    if (!game_) return nullptr;
    Game_Session& s = *game_;
    NDX_Surface* view = s.pTarget;
    if (!view) return nullptr;
    if (drawn_ != Frame()) {
        // What a frame draws changes nothing of the game: the picture of the
        // frame reached, drawn as the frame itself would have drawn it.
        drawn_ = Frame();
        if (s.nGameMode == MODE_GAME) {
            if (!MapCoversView(s)) view->Fill(0);
            GameDraw(s);
        } else if (s.nGameMode == MODE_MENU) {
            view->Fill(0);
            MenuDraw(s);
        } else {
            view->Fill(0);
        }
    }
    return view;
}
