#include "replay_recorder.h"

#include <cstring>

#include "game_control.h"
#include "ndx_file.h"

namespace {

uint64_t Bits(double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The held actions a replay keeps, and their bits.
struct HeldBit {
    Action action;
    uint32_t bit;
};
constexpr HeldBit kHeld[] = {{Action::WalkLeft, kReplayWalkLeft},
                             {Action::WalkRight, kReplayWalkRight},
                             {Action::ClimbUp, kReplayClimbUp},
                             {Action::ClimbDown, kReplayClimbDown},
                             {Action::Confirm, kReplayConfirm}};

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void Replay_Recorder::Begin(const Game_Session& s) {
    replay_ = Replay();
    Replay_Header& h = replay_.header;
    h.gameVersion = gameVersion;
    h.campaign = campaign;
    const std::string file = LevelFileName(s, s.nLevel);
    h.levelName = FileName(file);
    std::vector<uint8_t> bytes;
    std::string error;
    // The level was read a moment ago; a file gone since has no digest.
    h.levelDigest = ndx_file::Read(file, ndx_file::kMaxLevelBytes, &bytes, &error) ? LevelDigest(bytes) : 0;
    h.level = s.nLevel;
    h.lives = s.nLives;
    h.score = s.nScore;
    h.randomState = s.random.state;
    h.gameTimeBits = Bits(s.fGameTime);
    h.gameFromStart = s.bGameFromStart;
    h.logLine = s.nLogLine;
    hasPending_ = false;
    active_ = true;
}

void Replay_Recorder::Commit() {
    if (hasPending_) replay_.Append(pending_);
    hasPending_ = false;
}

void Replay_Recorder::End(const Game_Session& s, Replay_Outcome outcome) {
    if (!active_) return;
    Commit();
    replay_.header.outcome = outcome;
    replay_.header.levelTimeBits = Bits(s.fLevelTime);
    active_ = false;
    if (onRunEnd) onRunEnd(replay_);
}

void Replay_Recorder::AfterFrame(const Game_Session& s, double dt, bool ran) {
    if (!ran) {
        // The pause menu's pointer may have restarted the level.
        Pressed(s, Action::Click);
        return;
    }
    Commit();
    if (s.nLevelLoads != seenLoads_) {
        seenLoads_ = s.nLevelLoads;
        End(s, Replay_Outcome::Left);
        if (s.nGameMode == MODE_GAME && s.pPlayer && s.bRunning == 1) Begin(s);
        return;
    }
    if (!active_) return;
    // Left through the pause menu, which is no frame of play.
    if (s.nGameMode != MODE_GAME || s.bRunning != 1) {
        End(s, Replay_Outcome::Left);
        return;
    }
    Replay_Frame f;
    f.dtBits = Bits(dt);
    for (const HeldBit& h : kHeld)
        if (Held(s.bindings, s.pInput, h.action)) f.bits |= h.bit;
    if (s.pInput && s.pInput->MouseLB) f.bits |= kReplayButton;
    f.mouseX = s.nMouseX;
    f.mouseY = s.nMouseY;
    pending_ = f;
    hasPending_ = true;
    if (s.fPauseTime != 0) End(s, s.nLevel > replay_.header.level ? Replay_Outcome::Finished : Replay_Outcome::Died);
}

void Replay_Recorder::Pressed(const Game_Session& s, Action action) {
    if (!active_ || !hasPending_) return;
    if (action == Action::Quit && s.bRunning != 1) {
        pending_.bits |= kReplayEscape;
        End(s, Replay_Outcome::Quit);
        return;
    }
    // A life gone between frames is a give up, by its key or by the pause
    // menu's restart: either plays back as the give-up key after the frame.
    if (s.fPauseTime != 0 && s.nLevel == replay_.header.level) {
        pending_.bits |= kReplayGiveUp;
        End(s, Replay_Outcome::GaveUp);
    }
}

void Replay_Recorder::Stop(const Game_Session& s) { End(s, Replay_Outcome::Left); }
