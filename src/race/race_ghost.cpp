#include "race_ghost.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "game_control.h"
#include "ghost_picture.h"
#include "media_globals.h"
#include "ndx_file.h"
#include "ndx_path.h"
#include "object_kinds.h"
#include "player.h"
#include "replay_player.h"

Race_Ghost::~Race_Ghost() { Attach(nullptr); }

void Race_Ghost::Attach(Game_Session* live) {
    Stop();
    if (live_) live_->pDrawUnderObjects = nullptr;
    live_ = live;
    // As a recorder attached now would: a level loaded already starts its
    // run at the next frame.
    seenLoads_ = 0;
    inRun_ = false;
    liveFrames_ = 0;
    if (live_) live_->pDrawUnderObjects = [this](NDX_Surface& view) { Draw(view); };
}

void Race_Ghost::UseStore(const Replay_Store* store) {
    store_ = store;
    Stop();
    Start();
}

void Race_Ghost::SetShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    Stop();
    Start();
}

void Race_Ghost::BeforeFrame(bool ran) {
    if (!ran || !inRun_) return;
    ++liveFrames_;
    Step();
}

void Race_Ghost::AfterFrame(bool ran) {
    if (!live_ || !ran) return;
    // A run begins and ends where the recorder says one does.
    if (live_->nLevelLoads != seenLoads_) {
        seenLoads_ = live_->nLevelLoads;
        Stop();
        inRun_ = live_->nGameMode == MODE_GAME && live_->pPlayer && live_->bRunning == 1;
        liveFrames_ = 0;
        Start();
    } else if (inRun_ && (live_->nGameMode != MODE_GAME || live_->bRunning != 1)) {
        inRun_ = false;
        Stop();
    }
}

const GO_Player* Race_Ghost::Player() const { return ghost_ ? ghost_->pPlayer : nullptr; }

void Race_Ghost::Draw(NDX_Surface& view) const {
    const GO_Player* p = Player();
    if (!p || !pictureMade_ || p->frame == -1.0f || ghost_->PlayerBlinkedOut()) return;
    frames_.DrawFrameKeyed(&view, Trunc(p->x), Trunc(p->y), Trunc(p->frame));
}

void Race_Ghost::Say(const std::string& file, const std::string& why) {
    if (!said_.insert(file).second) return;
    std::fprintf(stderr, "mirkvault: no ghost for level %d: %s\n", live_ ? live_->nLevel : 0, why.c_str());
}

void Race_Ghost::Start() {
    Stop();
    if (!shown_ || !store_ || !live_ || !inRun_ || live_->bLevelTest) return;
    const int level = live_->nLevel;
    const std::string file = store_->BestFile(level);
    // No finish kept yet: nothing to race, and nothing wrong.
    std::error_code ignored;
    if (!std::filesystem::exists(NDX_Path(file), ignored)) return;
    Replay run;
    std::string why;
    if (!ReadReplay(file, &run, &why)) return Say(file, why);
    if (run.header.level != level)
        return Say(file, file + " is a run of level " + std::to_string(run.header.level));
    // Raced on another version of the level, it would walk through walls.
    const std::string levelFile = LevelFileName(*live_, level);
    std::vector<uint8_t> bytes;
    if (!ndx_file::Read(levelFile, ndx_file::kMaxLevelBytes, &bytes, &why)) return Say(file, why);
    if (LevelDigest(bytes) != run.header.levelDigest)
        return Say(file, file + " was run on another version of " + levelFile);
    Headless_Session ghost = sim::StartReplay(run, levelFile, &why);
    if (!ghost) return Say(file, why);
    if (!pictureMade_) {
        const ObjectKind* player = FindObjectKindNamed("player");
        pictureMade_ = player && pArtSheet && MakeGhostFrames(*pArtSheet, player->frames, &picture_, &frames_);
    }
    ghost_ = std::move(ghost);
    ghostLoads_ = ghost_->nLevelLoads;
    run_ = std::move(run);
    // Shown in the middle of a run: where the best run was as many frames in.
    for (unsigned long long n = 0; n < liveFrames_ && ghost_; ++n) Step();
}

void Race_Ghost::Step() {
    if (!ghost_ || ended_) return;
    if (runIndex_ >= run_.runs.size()) {
        ended_ = true;
        return;
    }
    const Replay_Run& run = run_.runs[runIndex_];
    sim::PlayReplayFrame(*ghost_, run.frame);
    ++played_;
    if (++inRunIndex_ >= run.count) {
        ++runIndex_;
        inRunIndex_ = 0;
    }
    // All of it played: the ghost stays where its run ended.
    if (runIndex_ >= run_.runs.size()) ended_ = true;
    // A run that leaves its level (Escape, or a file that says more than
    // its run) has no place beside the live one any more.
    if (ghost_->bRunning != 1 || ghost_->nGameMode != MODE_GAME || !ghost_->pPlayer ||
        ghost_->nLevelLoads != ghostLoads_)
        Stop();
}

void Race_Ghost::Stop() {
    ghost_.reset();
    run_ = Replay();
    runIndex_ = 0;
    inRunIndex_ = 0;
    played_ = 0;
    ended_ = false;
}
