#pragma once
// Exact seeking in a replay: the session is snapshotted as it first reaches
// every `every`-th frame, and a seek puts back the nearest snapshot at or
// before the frame asked for and plays forward from it, so the frame reached
// is the one playing straight through would reach, backward or forward.
#include <cstdint>
#include <map>

#include "game_snapshot.h"
#include "replay_file.h"

namespace sim {

class Replay_Seeker {
public:
    // game: a session StartReplay made for this replay, before its first
    // frame. The replay must outlive the seeker.
    Replay_Seeker(const Replay& replay, Game_Session& game, uint64_t every = 500);

    // Frames played so far (the next frame's number).
    uint64_t Frame() const { return frame_; }
    uint64_t Frames() const { return total_; }
    // Plays the next frame; false past the last or once the game stopped.
    bool Step();
    // Goes to the moment after `frame` frames (at most the replay's).
    void SeekTo(uint64_t frame);

private:
    struct Mark {
        Game_Snapshot game;
        int mouseX = 0, mouseY = 0;
    };
    const Replay_Frame& FrameAt(uint64_t n);
    void Keep();

    const Replay& replay_;
    Game_Session& game_;
    uint64_t every_, total_, frame_ = 0;
    // Where the run the cursor is in starts, for the frame's lookup.
    size_t run_ = 0;
    uint64_t runStart_ = 0;
    std::map<uint64_t, Mark> marks_;
};

}  // namespace sim
