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

template <class Self, class Each>
void Game_Snapshot::PlainValues(Self& self, Each&& each) {
    each(self.nKeys_, pGameControl->nKeys);
    each(self.nKeysTaken_, pGameControl->nKeysTaken);
    each(self.gameMode_, nGameMode);
    each(self.level_, nLevel);
    each(self.lives_, nLives);
    each(self.score_, nScore);
    each(self.running_, bRunning);
    each(self.closeRequested_, bCloseRequested);
    each(self.gameOverTime_, fGameOverTime);
    each(self.bannerTime_, fBannerTime);
    each(self.pauseTime_, fPauseTime);
    each(self.logLine_, nLogLine);
}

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
    statusText_ = pGameControl->StatusText;
    PlainValues(*this, [](auto& kept, const auto& live) { kept = live; });
    deathBlink_ = DeathBlinkRunning();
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
    PlainValues(*this, [](const auto& kept, auto& live) { live = kept; });
    SetDeathBlinkRunning(deathBlink_);
    SetGameRandomState(random_);
    // The status line shows what the restored counts say; it is drawn again
    // only when its text differs.
    if (pGameControl->StatusText != statusText_) UpdateStatus(pGameControl);
}
