#include "replay_seeker.h"

#include "replay_player.h"

namespace sim {

Replay_Seeker::Replay_Seeker(const Replay& replay, Game_Session& game, uint64_t every)
    : replay_(replay), game_(game), every_(every ? every : 1), total_(replay.FrameCount()) {
    Keep();
}

void Replay_Seeker::Keep() {
    if (marks_.count(frame_)) return;
    Mark& m = marks_[frame_];
    m.game.Capture(game_);
    m.mouseX = game_.nMouseX;
    m.mouseY = game_.nMouseY;
}

const Replay_Frame& Replay_Seeker::FrameAt(uint64_t n) {
    if (n < runStart_) run_ = 0, runStart_ = 0;
    while (n >= runStart_ + replay_.runs[run_].count) runStart_ += replay_.runs[run_++].count;
    return replay_.runs[run_].frame;
}

bool Replay_Seeker::Step() {
    if (frame_ >= total_ || game_.bRunning != 1) return false;
    PlayReplayFrame(game_, FrameAt(frame_));
    ++frame_;
    if (frame_ % every_ == 0) Keep();
    return true;
}

void Replay_Seeker::SeekTo(uint64_t frame) {
    if (frame > total_) frame = total_;
    // Played on from here when the frame lies ahead and no later mark is
    // nearer; else from the mark at or before it.
    auto mark = marks_.upper_bound(frame);
    --mark;  // frame 0's is always there
    if (frame < frame_ || mark->first > frame_) {
        mark->second.game.Restore(game_);
        // The input needs nothing put back: a frame of a run reads only
        // what its own frame holds (the button's press is the menus').
        game_.nMouseX = mark->second.mouseX;
        game_.nMouseY = mark->second.mouseY;
        game_.bRunning = 1;
        frame_ = mark->first;
    }
    while (frame_ < frame && Step()) {
    }
}

}  // namespace sim
