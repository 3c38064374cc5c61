#include "game_snapshot.h"

#include <typeinfo>

#include "game_control.h"
#include "game_object.h"
#include "game_random.h"
#include "lift.h"
#include "media_globals.h"
#include "message_log.h"
#include "player.h"

Game_Snapshot::~Game_Snapshot() = default;

bool Game_Snapshot::Capture() {
    objects_.clear();
    levelIndex_ = playerIndex_ = liftIndex_ = -1;
    if (!pGameControl) return false;
    const int n = pGameControl->Count();
    objects_.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const auto* o = static_cast<const Game_Object*>(pGameControl->At(i));
        if (o == pLevel) levelIndex_ = i;
        if (o == pPlayer) playerIndex_ = i;
        if (pPlayer && o == pPlayer->pLift) liftIndex_ = i;
        objects_.emplace_back(o->Clone());
    }
    nKeys_ = pGameControl->nKeys;
    nKeysTaken_ = pGameControl->nKeysTaken;
    statusText_ = pGameControl->StatusText;
    gameMode_ = nGameMode;
    level_ = nLevel;
    lives_ = nLives;
    score_ = nScore;
    running_ = bRunning;
    closeRequested_ = bCloseRequested;
    gameOverTime_ = fGameOverTime;
    bannerTime_ = fBannerTime;
    pauseTime_ = fPauseTime;
    deathBlink_ = DeathBlinkRunning();
    logLine_ = nLogLine;
    random_ = GameRandomState();
    return true;
}

void Game_Snapshot::Restore() const {
    if (!pGameControl) {
        pGameControl = new Game_Control;
        pGameControl->StatusSurface.Create(pScreen, STATUS_WIDTH, STATUS_HEIGHT);
    }
    // An object in play of the same class at the same place in the list (the
    // usual case: a few frames on from the snapshot) takes the copied fields
    // in place; the others are replaced by fresh copies.
    const int n = int(objects_.size());
    pGameControl->DestroyFrom(n);
    pLevel = nullptr;
    pPlayer = nullptr;
    for (int i = 0; i < n; ++i) {
        const Game_Object& copied = *objects_[size_t(i)];
        if (i >= pGameControl->Count())
            pGameControl->Add(copied.Clone());
        else if (typeid(*pGameControl->At(i)) == typeid(copied))
            static_cast<Game_Object*>(pGameControl->At(i))->CopyFrom(copied);
        else
            pGameControl->Replace(i, copied.Clone());
        auto* live = static_cast<Game_Object*>(pGameControl->At(i));
        if (int(i) == levelIndex_) pLevel = static_cast<GO_Level*>(live);
        if (int(i) == playerIndex_) pPlayer = static_cast<GO_Player*>(live);
    }
    if (pPlayer)
        pPlayer->pLift =
            liftIndex_ >= 0 ? static_cast<GO_Lift*>(static_cast<Game_Object*>(pGameControl->At(liftIndex_))) : nullptr;
    pGameControl->nKeys = nKeys_;
    pGameControl->nKeysTaken = nKeysTaken_;
    nGameMode = gameMode_;
    nLevel = level_;
    nLives = lives_;
    nScore = score_;
    bRunning = running_;
    bCloseRequested = closeRequested_;
    fGameOverTime = gameOverTime_;
    fBannerTime = bannerTime_;
    fPauseTime = pauseTime_;
    SetDeathBlinkRunning(deathBlink_);
    nLogLine = logLine_;
    SetGameRandomState(random_);
    // The status line shows what the restored counts say; it is drawn again
    // only when its text differs.
    if (pGameControl->StatusText != statusText_) UpdateStatus(pGameControl);
}
